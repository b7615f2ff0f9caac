// FakeErrors: the cause of the last failed file call, the platform's or
// one that a fake made up, as LastFileError gives it.
#ifndef ZIVRA_PORT_FAKE_ERRORS_H_
#define ZIVRA_PORT_FAKE_ERRORS_H_

#include "port/forwarding_env.h"

namespace zivra {

class FakeErrors : public virtual ForwardingEnv {
 public:
  FakeErrors();

  // The cause of the last failure, faked or the platform's.
  FileError LastFileError() override;
  // What a failure that a fake makes up gives as its cause.
  FileError fault = {kFailOther, 0};

 protected:
  // A faked failure's result, with fault recorded as its cause.
  template <typename T>
  T Faked(T result) {
    NotePlatformError();
    last_error_ = fault;
    return result;
  }
  // A faked failure with a cause of its own.
  void FakeCause(FileError cause) {
    NotePlatformError();
    last_error_ = cause;
  }

 private:
  // Takes over a failure that the platform recorded since the last look.
  void NotePlatformError();

  FileError platform_error_;  // the platform's, as last seen
  FileError last_error_ = {kNoFailure, 0};
};

}  // namespace zivra

#endif  // ZIVRA_PORT_FAKE_ERRORS_H_
