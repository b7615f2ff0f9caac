// What the tool asks of its standard streams beyond bytes.
#ifndef ZIVRA_PORT_TERMINAL_H_
#define ZIVRA_PORT_TERMINAL_H_

namespace zivra {

bool StandardOutputIsTerminal();
bool StandardErrorIsTerminal();

}  // namespace zivra

#endif  // ZIVRA_PORT_TERMINAL_H_
