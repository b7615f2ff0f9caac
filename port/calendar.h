// Calendar time, for the log's record lines.
#ifndef ZIVRA_PORT_CALENDAR_H_
#define ZIVRA_PORT_CALENDAR_H_

#include <stdint.h>

namespace zivra {

struct CalendarTime {
  int year;   // e.g. 2008
  int month;  // 1 to 12
  int day;    // 1 to 31
  int hour;
  int minute;
  int second;
};

// Calendar time in UTC, whatever the local time zone.
void BreakDownUtc(int64_t seconds, CalendarTime* out);

}  // namespace zivra

#endif  // ZIVRA_PORT_CALENDAR_H_
