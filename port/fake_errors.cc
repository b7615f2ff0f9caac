#include "port/fake_errors.h"

namespace zivra {

FakeErrors::FakeErrors() : platform_error_(platform_->LastFileError()) {}

FileError FakeErrors::LastFileError() {
  NotePlatformError();
  return last_error_;
}

void FakeErrors::NotePlatformError() {
  FileError now = platform_->LastFileError();
  if (now.failure != platform_error_.failure ||
      now.code != platform_error_.code) {
    last_error_ = now;
    platform_error_ = now;
  }
}

}  // namespace zivra
