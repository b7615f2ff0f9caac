// The Windows file lock itself: threads and processes exclude each other
// through it, other spellings of a path share it, a killed holder's lock
// is taken over, objects that may be a squatter's are passed over, and a
// new object carries the descriptor that lets the user's processes at
// every integrity level open it.
#include "port/file_lock_win32.h"

#include <windows.h>
#include <sddl.h>

#include <stdlib.h>

#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "port/lock_policy.h"

namespace zivra {
namespace {

// This program started again as a holder of a lock: ZIVRA_LOCK_CHILD names
// the path, ZIVRA_LOCK_EVENTS the prefix of the two events it shares with
// the test. It takes the lock, sets <prefix>-held and waits for
// <prefix>-go; with ZIVRA_LOCK_DIE it then ends without releasing.
__attribute__((constructor)) void RunAsHolder() {
  wchar_t path[1024];
  wchar_t events[128];
  if (::GetEnvironmentVariableW(L"ZIVRA_LOCK_CHILD", path, 1024) == 0 ||
      ::GetEnvironmentVariableW(L"ZIVRA_LOCK_EVENTS", events, 100) == 0) {
    return;
  }
  std::wstring prefix(events);
  HANDLE held =
      ::OpenEventW(EVENT_MODIFY_STATE, FALSE, (prefix + L"-held").c_str());
  HANDLE go = ::OpenEventW(SYNCHRONIZE, FALSE, (prefix + L"-go").c_str());
  FileLock* lock = LockFileWin32(path, 0);
  if (lock == nullptr || held == NULL || go == NULL) ::ExitProcess(2);
  ::SetEvent(held);
  ::WaitForSingleObject(go, 60000);
  if (::GetEnvironmentVariableW(L"ZIVRA_LOCK_DIE", events, 100) != 0) {
    ::ExitProcess(3);
  }
  UnlockFileWin32(lock);
  ::ExitProcess(0);
}

// A path of this process's own, so that runs side by side do not meet.
std::wstring TestPath(const wchar_t* name) {
  return L"C:\\zivra-lock-" + std::to_wstring(::GetCurrentProcessId()) + L"\\" +
         name;
}

// Whether another thread takes the lock of path at once.
bool FreeElsewhere(const std::wstring& path) {
  bool taken = false;
  std::thread other([&] {
    FileLock* lock = LockFileWin32(path.c_str(), 0);
    taken = lock != nullptr;
    if (lock != nullptr) UnlockFileWin32(lock);
  });
  other.join();
  return taken;
}

// The SID of the user, or of the token's default owner.
std::vector<unsigned char> TokenSid(TOKEN_INFORMATION_CLASS what) {
  HANDLE token = nullptr;
  EXPECT_TRUE(::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token));
  DWORD buffer[64];
  DWORD size = 0;
  EXPECT_TRUE(::GetTokenInformation(token, what, buffer, sizeof buffer, &size));
  ::CloseHandle(token);
  // TOKEN_USER and TOKEN_OWNER both begin with the pointer to their SID.
  unsigned char* sid = static_cast<unsigned char*>(
      reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid);
  return std::vector<unsigned char>(sid, sid + ::GetLengthSid(sid));
}

// The name of path's lock at place.
std::wstring NameAt(const std::wstring& path, LockPlace place) {
  std::vector<unsigned char> user = TokenSid(TokenUser);
  wchar_t name[kLockNameCapacity];
  LockObjectName(place, LockPathHash(path.c_str()),
                 LockUserHash(user.data(), user.size()), name);
  return name;
}

TEST(FileLockWin32Test, SpellingsOfOneFileShareItsLock) {
  const std::wstring path = TestPath(L"a\\f.dat");
  FileLock* lock = LockFileWin32(path.c_str(), 0);
  ASSERT_NE(lock, nullptr);
  const std::wstring kSame[] = {
      path,
      TestPath(L"A\\F.DAT"),
      TestPath(L"a/f.dat"),
      L"\\\\?\\" + path,
  };
  for (const std::wstring& same : kSame) {
    EXPECT_FALSE(FreeElsewhere(same)) << std::string(same.begin(), same.end());
  }
  EXPECT_TRUE(FreeElsewhere(TestPath(L"a\\g.dat")));
  EXPECT_TRUE(FreeElsewhere(TestPath(L"b\\f.dat")));
  UnlockFileWin32(lock);
  EXPECT_TRUE(FreeElsewhere(path));
}

TEST(FileLockWin32Test, WaiterGetsTheLockOnceReleased) {
  const std::wstring path = TestPath(L"w.dat");
  FileLock* lock = LockFileWin32(path.c_str(), 0);
  ASSERT_NE(lock, nullptr);
  HANDLE started = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  volatile bool released = false;
  bool got_it_after_release = false;
  std::thread waiter([&] {
    ::SetEvent(started);
    FileLock* mine = LockFileWin32(path.c_str(), 30000);
    got_it_after_release = mine != nullptr && released;
    if (mine != nullptr) UnlockFileWin32(mine);
  });
  ::WaitForSingleObject(started, INFINITE);
  ::Sleep(50);
  released = true;
  UnlockFileWin32(lock);
  waiter.join();
  ::CloseHandle(started);
  EXPECT_TRUE(got_it_after_release);
}

TEST(FileLockWin32Test, AbandonedByAThreadIsTakenOver) {
  const std::wstring path = TestPath(L"abandoned.dat");
  std::thread holder(
      [&] { EXPECT_NE(LockFileWin32(path.c_str(), 0), nullptr); });
  holder.join();
  FileLock* lock = LockFileWin32(path.c_str(), 0);
  EXPECT_NE(lock, nullptr);
  if (lock != nullptr) UnlockFileWin32(lock);
}

// Another process of this program, holding the lock of path.
class Holder {
 public:
  Holder(const std::wstring& path, bool die) {
    std::wstring prefix = L"zivra-lock-test-" +
                          std::to_wstring(::GetCurrentProcessId()) + L"-" +
                          std::to_wstring(++count_);
    held_ = ::CreateEventW(nullptr, TRUE, FALSE, (prefix + L"-held").c_str());
    go_ = ::CreateEventW(nullptr, TRUE, FALSE, (prefix + L"-go").c_str());
    ::SetEnvironmentVariableW(L"ZIVRA_LOCK_CHILD", path.c_str());
    ::SetEnvironmentVariableW(L"ZIVRA_LOCK_EVENTS", prefix.c_str());
    ::SetEnvironmentVariableW(L"ZIVRA_LOCK_DIE", die ? L"1" : nullptr);
    wchar_t program[MAX_PATH];
    ::GetModuleFileNameW(nullptr, program, MAX_PATH);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    started_ = ::CreateProcessW(program, nullptr, nullptr, nullptr, FALSE, 0,
                                nullptr, nullptr, &startup, &process_) != 0;
    ::SetEnvironmentVariableW(L"ZIVRA_LOCK_CHILD", nullptr);
    ::SetEnvironmentVariableW(L"ZIVRA_LOCK_EVENTS", nullptr);
    ::SetEnvironmentVariableW(L"ZIVRA_LOCK_DIE", nullptr);
  }
  ~Holder() {
    if (started_) {
      ::CloseHandle(process_.hProcess);
      ::CloseHandle(process_.hThread);
    }
    ::CloseHandle(held_);
    ::CloseHandle(go_);
  }
  // True once the other process holds the lock.
  bool Holds() {
    if (!started_) return false;
    HANDLE both[] = {held_, process_.hProcess};
    return ::WaitForMultipleObjects(2, both, FALSE, 60000) == WAIT_OBJECT_0;
  }
  // Lets it go on and waits for its end; its exit code.
  DWORD Finish() {
    ::SetEvent(go_);
    ::WaitForSingleObject(process_.hProcess, 60000);
    DWORD code = 99;
    ::GetExitCodeProcess(process_.hProcess, &code);
    return code;
  }

 private:
  static int count_;
  HANDLE held_;
  HANDLE go_;
  PROCESS_INFORMATION process_ = {};
  bool started_ = false;
};
int Holder::count_ = 0;

TEST(FileLockWin32Test, ProcessesExcludeEachOther) {
  const std::wstring path = TestPath(L"p.dat");
  Holder holder(L"\\\\?\\" + TestPath(L"P.DAT"), false);
  ASSERT_TRUE(holder.Holds());
  EXPECT_EQ(LockFileWin32(path.c_str(), 0), nullptr);
  EXPECT_EQ(holder.Finish(), 0u);
  FileLock* lock = LockFileWin32(path.c_str(), 0);
  EXPECT_NE(lock, nullptr);
  if (lock != nullptr) UnlockFileWin32(lock);
}

TEST(FileLockWin32Test, KilledProcessesLockIsTakenOver) {
  const std::wstring path = TestPath(L"k.dat");
  Holder holder(path, true);
  ASSERT_TRUE(holder.Holds());
  EXPECT_EQ(LockFileWin32(path.c_str(), 0), nullptr);
  EXPECT_EQ(holder.Finish(), 3u);
  FileLock* lock = LockFileWin32(path.c_str(), 0);
  EXPECT_NE(lock, nullptr);
  if (lock != nullptr) UnlockFileWin32(lock);
}

// Objects a squatter might leave under a lock's names.
class Squatter {
 public:
  // An event: the name is held by an object of another kind.
  void Event(const std::wstring& name) {
    HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, name.c_str());
    ASSERT_NE(event, nullptr);
    ASSERT_NE(::GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    handles_.push_back(event);
  }
  // A mutex, held, whose descriptor grants nobody anything.
  void ClosedMutex(const std::wstring& name) {
    SECURITY_DESCRIPTOR descriptor;
    ASSERT_TRUE(::InitializeSecurityDescriptor(&descriptor,
                                               SECURITY_DESCRIPTOR_REVISION));
    ACL empty;
    ASSERT_TRUE(::InitializeAcl(&empty, sizeof empty, ACL_REVISION));
    ASSERT_TRUE(::SetSecurityDescriptorDacl(&descriptor, TRUE, &empty, FALSE));
    SECURITY_ATTRIBUTES attributes = {sizeof attributes, &descriptor, FALSE};
    HANDLE mutex = ::CreateMutexW(&attributes, TRUE, name.c_str());
    ASSERT_NE(mutex, nullptr);
    handles_.push_back(mutex);
  }
  // A mutex, held by this thread, that owner (a SID in text form) owns and
  // everyone may take.
  void OwnedMutex(const std::wstring& name, const std::wstring& owner) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(
        (L"O:" + owner + L"D:(A;;GA;;;WD)").c_str(), SDDL_REVISION_1,
        &descriptor, nullptr));
    SECURITY_ATTRIBUTES attributes = {sizeof attributes, descriptor, FALSE};
    HANDLE mutex = ::CreateMutexW(&attributes, TRUE, name.c_str());
    ::LocalFree(descriptor);
    ASSERT_NE(mutex, nullptr);
    handles_.push_back(mutex);
  }
  ~Squatter() {
    for (HANDLE handle : handles_) ::CloseHandle(handle);
  }

 private:
  std::vector<HANDLE> handles_;
};

TEST(FileLockWin32Test, PassesOverWhatMayBeASquattersObject) {
  struct Case {
    const char* what;
    bool event_at[kLockPlaces];
    bool closed_at[kLockPlaces];
  };
  const Case kCases[] = {
      {"event at the shared place", {true, false, false}, {}},
      {"closed mutex at the shared place", {}, {true, false, false}},
      {"both global places", {true, false, false}, {false, true, false}},
  };
  int n = 0;
  for (const Case& c : kCases) {
    const std::wstring path = TestPath((L"s" + std::to_wstring(++n)).c_str());
    Squatter squatter;
    for (int place = 0; place < kLockPlaces; ++place) {
      std::wstring name = NameAt(path, static_cast<LockPlace>(place));
      if (c.event_at[place]) squatter.Event(name);
      if (c.closed_at[place]) squatter.ClosedMutex(name);
    }
    FileLock* lock = LockFileWin32(path.c_str(), 0);
    ASSERT_NE(lock, nullptr) << c.what;
    EXPECT_FALSE(FreeElsewhere(path)) << c.what;
    UnlockFileWin32(lock);
    EXPECT_TRUE(FreeElsewhere(path)) << c.what;
  }
}

std::wstring UserSidText();

// A held mutex under the shared name: waited for when its owner is one we
// trust, passed over otherwise.
TEST(FileLockWin32Test, TrustsAHeldObjectByItsOwner) {
  struct Case {
    std::wstring owner;
    bool trusted;
  };
  const Case kCases[] = {
      {UserSidText(), true},
      {L"SY", true},
      {L"BA", true},
      {L"S-1-5-21-1-2-3-1001", false},  // another user
      {L"BU", false},                   // Users
      {L"WD", false},                   // Everyone
      {L"S-1-5-32-545-1", false},       // a SID that begins like Users'
  };
  int n = 0;
  for (const Case& c : kCases) {
    const std::wstring path = TestPath((L"o" + std::to_wstring(++n)).c_str());
    const std::string what(c.owner.begin(), c.owner.end());
    Squatter squatter;
    squatter.OwnedMutex(NameAt(path, kLockShared), c.owner);
    // This thread holds the object; another cannot take a lock that waits
    // for it.
    EXPECT_EQ(FreeElsewhere(path), !c.trusted) << what;
    if (c.trusted) continue;
    FileLock* lock = LockFileWin32(path.c_str(), 0);
    ASSERT_NE(lock, nullptr) << what;
    EXPECT_FALSE(FreeElsewhere(path)) << what;
    UnlockFileWin32(lock);
  }
}

TEST(FileLockWin32Test, GivesUpWhenEveryPlaceIsTaken) {
  const std::wstring path = TestPath(L"all.dat");
  Squatter squatter;
  squatter.Event(NameAt(path, kLockShared));
  squatter.ClosedMutex(NameAt(path, kLockUser));
  squatter.Event(NameAt(path, kLockSession));
  EXPECT_EQ(LockFileWin32(path.c_str(), 0), nullptr);
}

std::wstring SidText(const void* sid);

// The SID of the user, or of the token's default owner, as text.
std::wstring TokenSidText(TOKEN_INFORMATION_CLASS what) {
  return SidText(TokenSid(what).data());
}

std::wstring UserSidText() { return TokenSidText(TokenUser); }

// What the new object's owner must be: Administrators for an elevated
// process, else the user.
std::wstring OwnerSidText() {
  return TokenSidText(TokenOwner) == L"S-1-5-32-544" ? L"S-1-5-32-544"
                                                     : UserSidText();
}

std::wstring SidText(const void* sid) {
  wchar_t* text = nullptr;
  if (!::ConvertSidToStringSidW(const_cast<void*>(sid), &text)) return L"";
  std::wstring result = text;
  ::LocalFree(text);
  return result;
}

struct AceView {
  BYTE type;
  DWORD mask;
  std::vector<BYTE> sid;
  bool operator==(const AceView& o) const {
    return type == o.type && mask == o.mask && sid == o.sid;
  }
};

std::vector<AceView> AcesOf(PACL acl) {
  std::vector<AceView> aces;
  if (acl == nullptr) return aces;
  for (DWORD i = 0; i < acl->AceCount; ++i) {
    ACE_HEADER* header = nullptr;
    if (!::GetAce(acl, i, reinterpret_cast<void**>(&header))) break;
    // Allowed and label ACEs share one layout: header, mask, SID.
    ACCESS_ALLOWED_ACE* ace = reinterpret_cast<ACCESS_ALLOWED_ACE*>(header);
    BYTE* sid = reinterpret_cast<BYTE*>(&ace->SidStart);
    aces.push_back({header->AceType, ace->Mask,
                    std::vector<BYTE>(sid, sid + ::GetLengthSid(sid))});
  }
  return aces;
}

// The DACL and SACL of a descriptor, ACE by ACE.
void AclsOf(PSECURITY_DESCRIPTOR descriptor, std::vector<AceView>* dacl,
            std::vector<AceView>* sacl) {
  BOOL present = FALSE, defaulted = FALSE;
  PACL acl = nullptr;
  ASSERT_TRUE(
      ::GetSecurityDescriptorDacl(descriptor, &present, &acl, &defaulted));
  *dacl = AcesOf(present ? acl : nullptr);
  acl = nullptr;
  ASSERT_TRUE(
      ::GetSecurityDescriptorSacl(descriptor, &present, &acl, &defaulted));
  *sacl = AcesOf(present ? acl : nullptr);
}

// What the system itself builds from the descriptor's text form.
void Expected(std::vector<AceView>* dacl, std::vector<AceView>* sacl) {
  std::wstring text = L"O:" + OwnerSidText() + L"D:(A;;0x1f0001;;;" +
                      UserSidText() +
                      L")(A;;0x1f0001;;;SY)(A;;0x1f0001;;;BA)S:(ML;;NW;;;LW)";
  PSECURITY_DESCRIPTOR expected = nullptr;
  ASSERT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(
      text.c_str(), SDDL_REVISION_1, &expected, nullptr));
  AclsOf(expected, dacl, sacl);
  ::LocalFree(expected);
}

TEST(FileLockWin32Test, DescriptorIsTheOneTheSystemBuildsFromItsText) {
  std::vector<AceView> dacl, sacl, expected_dacl, expected_sacl;
  Expected(&expected_dacl, &expected_sacl);
  ASSERT_EQ(expected_dacl.size(), 3u);
  ASSERT_EQ(expected_sacl.size(), 1u);
  const std::vector<unsigned char> sids[] = {TokenSid(TokenUser),
                                             TokenSid(TokenOwner)};
  unsigned char built[kLockDescriptorCapacity];
  size_t length =
      BuildLockDescriptor(sids[0].data(), sids[0].size(), sids[1].data(),
                          sids[1].size(), built, sizeof built);
  ASSERT_GT(length, 0u);
  ASSERT_TRUE(::IsValidSecurityDescriptor(built));
  EXPECT_EQ(::GetSecurityDescriptorLength(built), length);
  AclsOf(built, &dacl, &sacl);
  EXPECT_EQ(dacl, expected_dacl);
  EXPECT_EQ(sacl, expected_sacl);
  PSID owner = nullptr;
  BOOL defaulted = TRUE;
  ASSERT_TRUE(::GetSecurityDescriptorOwner(built, &owner, &defaulted));
  EXPECT_EQ(SidText(owner), OwnerSidText());
  EXPECT_FALSE(defaulted);
}

TEST(FileLockWin32Test, NewObjectCarriesTheDescriptor) {
  const std::wstring path = TestPath(L"descriptor.dat");
  FileLock* lock = LockFileWin32(path.c_str(), 0);
  ASSERT_NE(lock, nullptr);
  HANDLE object =
      ::OpenMutexW(READ_CONTROL, FALSE, NameAt(path, kLockShared).c_str());
  ASSERT_NE(object, nullptr);
  std::vector<BYTE> descriptor(1024);
  DWORD needed = 0;
  ASSERT_TRUE(::GetKernelObjectSecurity(
      object, DACL_SECURITY_INFORMATION | OWNER_SECURITY_INFORMATION,
      descriptor.data(), descriptor.size(), &needed));
  ::CloseHandle(object);
  std::vector<AceView> dacl, sacl, expected_dacl, expected_sacl;
  AclsOf(descriptor.data(), &dacl, &sacl);
  Expected(&expected_dacl, &expected_sacl);
  EXPECT_EQ(dacl, expected_dacl);
  size_t owner_length = 0;
  const unsigned char* owner =
      OwnerOfDescriptor(descriptor.data(), descriptor.size(), &owner_length);
  ASSERT_NE(owner, nullptr);
  EXPECT_EQ(SidText(owner), OwnerSidText());
  UnlockFileWin32(lock);
}

}  // namespace
}  // namespace zivra
