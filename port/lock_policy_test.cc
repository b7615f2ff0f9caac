// The file lock's decisions, over tables of what the system might show.
#include "port/lock_policy.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace zivra {
namespace {

typedef std::basic_string<WChar> Wide;
typedef std::vector<unsigned char> Bytes;

// S-1-5-21-1-2-3-1000, a user; S-1-5-21-1-2-3-1001, another.
const Bytes kUser = {1, 5, 0, 0, 0, 0, 0, 5, 21, 0, 0,    0, 1, 0,
                     0, 0, 2, 0, 0, 0, 3, 0, 0,  0, 0xE8, 3, 0, 0};
const Bytes kOtherUser = {1, 5, 0, 0, 0, 0, 0, 5, 21, 0, 0,    0, 1, 0,
                          0, 0, 2, 0, 0, 0, 3, 0, 0,  0, 0xE9, 3, 0, 0};
const Bytes kSystem = {1, 1, 0, 0, 0, 0, 0, 5, 18, 0, 0, 0};
const Bytes kAdministrators = {1,  2, 0, 0, 0,    0, 0, 5,
                               32, 0, 0, 0, 0x20, 2, 0, 0};
// S-1-5-32-545, Users: a group, not one we trust as an owner.
const Bytes kUsers = {1, 2, 0, 0, 0, 0, 0, 5, 32, 0, 0, 0, 0x21, 2, 0, 0};

uint32_t Little32(const Bytes& bytes, size_t at) {
  return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
         (static_cast<uint32_t>(bytes[at + 3]) << 24);
}
size_t Little16(const Bytes& bytes, size_t at) {
  return bytes[at] | (bytes[at + 1] << 8);
}

TEST(LockPolicyTest, DecidesAfterEachOutcome) {
  struct Case {
    LockPlace place;
    LockOutcome outcome;
    LockOwner owner;
    LockStep step;
  };
  const Case kCases[] = {
      // Our own new object, whoever the system made its owner.
      {kLockShared, kLockCreated, kOwnerUnreadable, kLockUse},
      {kLockSession, kLockCreated, kOwnerUnreadable, kLockUse},
      // An existing one, by its owner.
      {kLockShared, kLockOpened, kOwnerUser, kLockUse},
      {kLockShared, kLockOpened, kOwnerSystem, kLockUse},
      {kLockShared, kLockOpened, kOwnerAdministrators, kLockUse},
      {kLockShared, kLockOpened, kOwnerOther, kLockTryNext},
      {kLockShared, kLockOpened, kOwnerUnreadable, kLockTryNext},
      {kLockUser, kLockOpened, kOwnerAdministrators, kLockUse},
      {kLockUser, kLockOpened, kOwnerOther, kLockTryNext},
      {kLockSession, kLockOpened, kOwnerUser, kLockUse},
      {kLockSession, kLockOpened, kOwnerOther, kLockGiveUp},
      {kLockSession, kLockOpened, kOwnerUnreadable, kLockGiveUp},
      // A name we may not open, or held by another kind of object.
      {kLockShared, kLockDenied, kOwnerUser, kLockTryNext},
      {kLockUser, kLockWrongKind, kOwnerUser, kLockTryNext},
      {kLockUser, kLockFailed, kOwnerUser, kLockTryNext},
      {kLockSession, kLockDenied, kOwnerUser, kLockGiveUp},
      {kLockSession, kLockWrongKind, kOwnerUser, kLockGiveUp},
      {kLockSession, kLockFailed, kOwnerUser, kLockGiveUp},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(DecideLock(c.place, c.outcome, c.owner), c.step)
        << "place " << c.place << " outcome " << c.outcome << " owner "
        << c.owner;
  }
}

TEST(LockPolicyTest, SpellingsOfOneFullPathShareAHash) {
  const std::vector<std::vector<Wide>> kGroups = {
      {ZIVRA_WIDE("C:\\Data\\f.dat"), ZIVRA_WIDE("c:/data/F.DAT"),
       ZIVRA_WIDE("\\\\?\\C:\\Data\\f.dat"),
       ZIVRA_WIDE("\\\\?\\c:/DATA/f.dat")},
      {ZIVRA_WIDE("\\\\srv\\share\\f"), ZIVRA_WIDE("\\\\?\\UNC\\srv\\share\\f"),
       ZIVRA_WIDE("\\\\?\\unc\\SRV\\share\\f"), ZIVRA_WIDE("//srv/share/f")},
      {ZIVRA_WIDE("C:\\Data\\g.dat")},
      {ZIVRA_WIDE("\\srv\\share\\f")},  // rooted, not UNC
      {ZIVRA_WIDE("\\\\?\\UNCX\\srv\\share\\f")},
      {ZIVRA_WIDE("C:\\\u00e9.dat")},
      {ZIVRA_WIDE("C:\\\u00c9.dat")},  // only ASCII letters are folded
      {ZIVRA_WIDE("C:\\\U0001F600.dat")},
      {ZIVRA_WIDE("C:\\\xD83D.dat")},  // a lone surrogate
  };
  std::vector<uint64_t> hashes;
  for (const auto& group : kGroups) {
    uint64_t first = LockPathHash(group[0].c_str());
    for (const Wide& path : group) {
      EXPECT_EQ(LockPathHash(path.c_str()), first)
          << std::string(path.begin(), path.end());
    }
    for (uint64_t other : hashes) EXPECT_NE(first, other);
    hashes.push_back(first);
  }
}

// FNV-1a of bytes: what the hash of a path must equal.
uint64_t BytesHash(const std::string& bytes) {
  uint64_t hash = 14695981039346656037ULL;
  for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ULL;
  return hash;
}

TEST(LockPolicyTest, HashesAsciiAsItsBytesOtherUnitsAsThree) {
  struct Case {
    Wide path;
    std::string bytes;
  };
  const Case kCases[] = {
      {ZIVRA_WIDE("C:\\Data\\F.dat"), "c:\\data\\f.dat"},
      {ZIVRA_WIDE("\\\\?\\UNC\\S\\x"), "\\\\s\\x"},
      {ZIVRA_WIDE("C:\\\u00e9"), "c:\\\xe0\x83\xa9"},
      {ZIVRA_WIDE("C:\\\u00c9"), "c:\\\xe0\x83\x89"},
      {ZIVRA_WIDE("C:\\\u0800"), "c:\\\xe0\xa0\x80"},
      {ZIVRA_WIDE("C:\\\uffff"), "c:\\\xef\xbf\xbf"},
      {ZIVRA_WIDE("C:\\\U0001F600"), "c:\\\xed\xa0\xbd\xed\xb8\x80"},
      {ZIVRA_WIDE("C:\\\xDC00x"), "c:\\\xed\xb0\x80x"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(LockPathHash(c.path.c_str()), BytesHash(c.bytes)) << c.bytes;
  }
}

TEST(LockPolicyTest, SidLengthChecksTheForm) {
  struct Case {
    Bytes sid;
    size_t available;
    size_t length;
  };
  const Case kCases[] = {
      {kUser, kUser.size(), 28},
      {kUser, kUser.size() + 10, 28},
      {kUser, kUser.size() - 1, 0},
      {kSystem, 12, 12},
      {{1, 0, 0, 0, 0, 0, 0, 1}, 8, 8},
      {{2, 1, 0, 0, 0, 0, 0, 5, 18, 0, 0, 0}, 12, 0},
      {{1, 16, 0, 0, 0, 0, 0, 5}, 8 + 64, 0},
      {{1, 1, 0, 0}, 4, 0},
  };
  for (const Case& c : kCases) {
    Bytes sid = c.sid;
    sid.resize(std::max(sid.size(), c.available));
    EXPECT_EQ(SidLength(sid.data(), c.available), c.length);
  }
  EXPECT_EQ(SidLength(nullptr, 28), 0u);
}

TEST(LockPolicyTest, TrustsOnlyTheUserSystemAndAdministrators) {
  struct Case {
    Bytes owner;
    LockOwner kind;
  };
  const Case kCases[] = {
      {kUser, kOwnerUser},
      {kSystem, kOwnerSystem},
      {kAdministrators, kOwnerAdministrators},
      {kOtherUser, kOwnerOther},
      {kUsers, kOwnerOther},
      {{1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}, kOwnerOther},  // Everyone
      {{1, 5, 0, 0}, kOwnerUnreadable},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(ClassifyOwner(c.owner.data(), c.owner.size(), kUser.data(),
                            kUser.size()),
              c.kind);
  }
  EXPECT_EQ(ClassifyOwner(nullptr, 0, kUser.data(), kUser.size()),
            kOwnerUnreadable);
  // An owner that is only a prefix of the user's SID is someone else.
  Bytes prefix(kUser.begin(), kUser.begin() + 24);
  prefix[1] = 4;
  EXPECT_EQ(
      ClassifyOwner(prefix.data(), prefix.size(), kUser.data(), kUser.size()),
      kOwnerOther);
}

// A self-relative descriptor that names owner at its end.
Bytes DescriptorWithOwner(const Bytes& owner) {
  Bytes d(20, 0);
  d[0] = 1;
  d[2] = 0x00;
  d[3] = 0x80;
  d[4] = 20;
  d.insert(d.end(), owner.begin(), owner.end());
  return d;
}

TEST(LockPolicyTest, ReadsTheOwnerOfADescriptor) {
  struct Case {
    const char* what;
    Bytes descriptor;
    bool found;
  };
  Bytes good = DescriptorWithOwner(kAdministrators);
  Bytes absolute = good;
  absolute[3] = 0;
  Bytes revision = good;
  revision[0] = 2;
  Bytes no_owner = good;
  no_owner[4] = 0;
  Bytes beyond = good;
  beyond[4] = 200;
  Bytes cut(good.begin(), good.end() - 1);
  Bytes header_only(good.begin(), good.begin() + 19);
  const Case kCases[] = {
      {"good", good, true},
      {"absolute form", absolute, false},
      {"revision 2", revision, false},
      {"no owner", no_owner, false},
      {"offset beyond the end", beyond, false},
      {"owner cut short", cut, false},
      {"header cut short", header_only, false},
  };
  for (const Case& c : kCases) {
    size_t length = 99;
    const unsigned char* owner =
        OwnerOfDescriptor(c.descriptor.data(), c.descriptor.size(), &length);
    EXPECT_EQ(owner != nullptr, c.found) << c.what;
    if (c.found) {
      EXPECT_EQ(Bytes(owner, owner + length), kAdministrators) << c.what;
    } else {
      EXPECT_EQ(length, 0u) << c.what;
    }
  }
}

// One ACE of an ACL: its type, mask and SID.
struct Ace {
  unsigned char type;
  uint32_t mask;
  Bytes sid;
  bool operator==(const Ace& o) const {
    return type == o.type && mask == o.mask && sid == o.sid;
  }
};

// The ACEs of the ACL at offset, checking that they fill it exactly.
std::vector<Ace> AclAt(const Bytes& d, size_t offset) {
  std::vector<Ace> aces;
  EXPECT_EQ(offset % 4, 0u);
  EXPECT_EQ(d[offset], 2);
  size_t size = Little16(d, offset + 2);
  size_t count = Little16(d, offset + 4);
  EXPECT_LE(offset + size, d.size());
  size_t at = offset + 8;
  for (size_t i = 0; i < count; ++i) {
    size_t ace_size = Little16(d, at + 2);
    EXPECT_EQ(ace_size % 4, 0u);
    Bytes sid(d.begin() + at + 8, d.begin() + at + ace_size);
    EXPECT_EQ(SidLength(sid.data(), sid.size()), sid.size());
    aces.push_back({d[at], Little32(d, at + 4), sid});
    at += ace_size;
  }
  EXPECT_EQ(at, offset + size);
  return aces;
}

TEST(LockPolicyTest, DescriptorGrantsUserSystemAdministratorsAtLowLabel) {
  struct Case {
    Bytes user;
    Bytes token_owner;
    Bytes owner;
  };
  const Case kCases[] = {
      {kUser, kUser, kUser},
      {kUser, kAdministrators, kAdministrators},  // elevated
      {kUser, kUsers, kUser},
      {kUser, {}, kUser},
      {kSystem, kSystem, kSystem},
      {kOtherUser, kAdministrators, kAdministrators},
  };
  for (const Case& c : kCases) {
    const Bytes& user = c.user;
    unsigned char out[kLockDescriptorCapacity];
    size_t size = BuildLockDescriptor(
        user.data(), user.size(),
        c.token_owner.empty() ? nullptr : c.token_owner.data(),
        c.token_owner.size(), out, sizeof out);
    ASSERT_GT(size, 20u);
    Bytes d(out, out + size);
    EXPECT_EQ(d[0], 1);
    EXPECT_EQ(Little16(d, 2), 0x8014u);  // self-relative, SACL, DACL
    EXPECT_EQ(Little32(d, 8), 0u);       // group: the creator's
    size_t length = 0;
    const unsigned char* owner = OwnerOfDescriptor(out, size, &length);
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(Bytes(owner, owner + length), c.owner);
    const Bytes kLow = {1, 1, 0, 0, 0, 0, 0, 16, 0, 0x10, 0, 0};
    EXPECT_EQ(AclAt(d, Little32(d, 12)), (std::vector<Ace>{{0x11, 1, kLow}}));
    std::vector<Ace> dacl = AclAt(d, Little32(d, 16));
    EXPECT_EQ(dacl, (std::vector<Ace>{{0, 0x1F0001, user},
                                      {0, 0x1F0001, kSystem},
                                      {0, 0x1F0001, kAdministrators}}));
    // The parts lie one after another, none over another.
    EXPECT_EQ(Little32(d, 12), 20 + c.owner.size());
    EXPECT_EQ(Little32(d, 16), Little32(d, 12) + 28);
    EXPECT_EQ(size, Little32(d, 16) + Little16(d, Little32(d, 16) + 2));
    // Too small a buffer is refused, not overrun.
    for (size_t capacity = 0; capacity < size; ++capacity) {
      EXPECT_EQ(
          BuildLockDescriptor(user.data(), user.size(), c.token_owner.data(),
                              c.token_owner.size(), out, capacity),
          0u);
    }
  }
}

TEST(LockPolicyTest, DescriptorRefusesWhatIsNoSid) {
  unsigned char out[kLockDescriptorCapacity];
  Bytes long_count = kUser;
  long_count[1] = 6;
  const Bytes kNotSids[] = {
      {}, {1, 5, 0, 0}, long_count, {2, 1, 0, 0, 0, 0, 0, 5, 18, 0, 0, 0}};
  for (const Bytes& sid : kNotSids) {
    EXPECT_EQ(
        BuildLockDescriptor(sid.data(), sid.size(), kAdministrators.data(),
                            kAdministrators.size(), out, sizeof out),
        0u);
  }
}

TEST(LockPolicyTest, NamesEachPlace) {
  struct Case {
    LockPlace place;
    Wide name;
  };
  const Case kCases[] = {
      {kLockShared, ZIVRA_WIDE("Global\\ZivraNsisPlugin-0123456789abcdef")},
      {kLockUser,
       ZIVRA_WIDE("Global\\ZivraNsisPlugin-0123456789abcdef-fedcba9876543210")},
      {kLockSession,
       ZIVRA_WIDE("Local\\ZivraNsisPlugin-0123456789abcdef-fedcba9876543210")},
  };
  for (const Case& c : kCases) {
    WChar name[kLockNameCapacity];
    LockObjectName(c.place, 0x0123456789abcdefULL, 0xfedcba9876543210ULL, name);
    EXPECT_EQ(Wide(name), c.name);
  }
}

}  // namespace
}  // namespace zivra
