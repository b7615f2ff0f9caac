#include "bench/report.h"

#include <stdio.h>

namespace zivra {
namespace bench {

const std::vector<size_t> kScrambleSizes = {16,       256,     4 << 10,
                                            64 << 10, 1 << 20, 64 << 20};
const std::vector<size_t> kAppendSizes = {1 << 10, 64 << 10, 1 << 20, 16 << 20};

std::string SizeName(size_t bytes) {
  if (bytes >= (1 << 20) && bytes % (1 << 20) == 0) {
    return std::to_string(bytes >> 20) + "m";
  }
  if (bytes >= (1 << 10) && bytes % (1 << 10) == 0) {
    return std::to_string(bytes >> 10) + "k";
  }
  return std::to_string(bytes);
}

std::string ScrambleName(size_t bytes) { return "scramble/" + SizeName(bytes); }
std::string KeystreamName(size_t bytes) {
  return "keystream/" + SizeName(bytes);
}
std::string MemcpyName(size_t bytes) { return "memcpy/" + SizeName(bytes); }
std::string AppendName(size_t bytes) { return "append/" + SizeName(bytes); }
std::string AppendFloorName(size_t bytes) {
  return "append_floor/" + SizeName(bytes);
}
std::string AppendBareName(size_t bytes) {
  return "append_bare_floor/" + SizeName(bytes);
}
std::string PresentName(size_t bytes) {
  return "append_present/" + SizeName(bytes);
}
std::string PresentFloorName(size_t bytes) {
  return "append_present_floor/" + SizeName(bytes);
}

namespace {

double At(const std::map<std::string, double>& seconds,
          const std::string& name) {
  auto it = seconds.find(name);
  return it == seconds.end() ? 0 : it->second;
}

}  // namespace

std::vector<Figure> Figures(const std::string& prefix,
                            const std::map<std::string, double>& seconds,
                            const std::map<size_t, size_t>& peak_heap) {
  std::vector<Figure> out;
  auto add = [&](const std::string& name, double value,
                 const std::string& budget, bool met) {
    out.push_back(Figure{prefix + name, value, budget, met});
  };

  for (size_t n : kScrambleSizes) {
    double scramble = At(seconds, ScrambleName(n));
    double keystream = At(seconds, KeystreamName(n));
    double copy = At(seconds, MemcpyName(n));
    if (scramble <= 0) continue;
    std::string s = SizeName(n);
    add("scramble_MBps_" + s, n / scramble / 1e6, "", true);
    // Against the serial generator alone: the lanes must beat it well
    // from 64 KiB on, and below them the serial path must keep its pace.
    double ratio = keystream / scramble;
    if (n >= kLanesFrom) {
      add("scramble_over_keystream_" + s, ratio, ">= 3", ratio >= 3);
    } else if (n <= 4096) {
      add("scramble_over_keystream_" + s, ratio, ">= 0.95", ratio >= 0.95);
    } else {
      add("scramble_over_keystream_" + s, ratio, "", true);
    }
    add("scramble_over_memcpy_" + s, copy / scramble, "", true);
  }

  // A jump to any word of the largest file a count can cover, and one far
  // beyond it.
  double jump = At(seconds, kJump2GiBName) * 1e6;
  if (jump > 0) add("jump_2g_us", jump, "<= 5", jump <= 5);
  double far = At(seconds, kJumpFarName) * 1e6;
  if (far > 0) add("jump_2e62_us", far, "", true);

  double write = At(seconds, kWriteName),
         write_floor = At(seconds, kWriteFloorName);
  if (write > 0 && write_floor > 0) {
    add("write_4k_over_floor", write / write_floor, "<= 1.25",
        write / write_floor <= 1.25);
  }
  // Against floors of the system's own calls alone (bench/bare.h), which
  // no step of the commands can make slower.
  double bare = At(seconds, kWriteBareName);
  double guarantee = At(seconds, kWriteGuaranteeName);
  if (write > 0 && bare > 0 && guarantee > 0) {
    add("write_4k_over_guarantee_floor", write / guarantee, "<= 1.2",
        write / guarantee <= 1.2);
    add("write_4k_over_bare_save", write / bare, "<= 2.0", write / bare <= 2.0);
    add("guarantee_floor_over_bare_save", guarantee / bare, "", true);
  }
  double add_entry = At(seconds, kAddName),
         add_bare = At(seconds, kAddBareName);
  if (add_entry > 0 && add_bare > 0) {
    add("add_90_over_read_and_bare_save", add_entry / add_bare, "<= 2.5",
        add_entry / add_bare <= 2.5);
  }
  double append_16m = At(seconds, AppendName(16 << 20));
  double append_16m_bare = At(seconds, AppendBareName(16 << 20));
  if (append_16m > 0 && append_16m_bare > 0) {
    add("append_16m_over_read_pass_and_bare_save", append_16m / append_16m_bare,
        "<= 1.2", append_16m / append_16m_bare <= 1.2);
  }
  // The floors do one keystream pass over the content at Scramble's
  // speed. On 16 MiB the append must come within 15 per cent of them; on
  // small files the disk's flush is most of both.
  for (size_t n : kAppendSizes) {
    double limit = n >= (16 << 20) ? 1.15 : 1.25;
    std::string budget = n >= (16 << 20) ? "<= 1.15" : "<= 1.25";
    double append = At(seconds, AppendName(n)),
           floor = At(seconds, AppendFloorName(n));
    if (append > 0 && floor > 0) {
      add("append_" + SizeName(n) + "_ms", append * 1e3, "", true);
      add("append_" + SizeName(n) + "_over_floor", append / floor, budget,
          append / floor <= limit);
    }
    double present = At(seconds, PresentName(n));
    double present_floor = At(seconds, PresentFloorName(n));
    if (present > 0 && present_floor > 0) {
      add("append_present_" + SizeName(n) + "_ms", present * 1e3, "", true);
      add("append_present_" + SizeName(n) + "_over_floor",
          present / present_floor, budget, present / present_floor <= limit);
    }
  }
  // Linear growth: 16 MiB against 1 MiB, beside the same growth of the
  // floor, since the disk and the caches of the machine bend both alike.
  double one = At(seconds, AppendName(1 << 20)),
         sixteen = At(seconds, AppendName(16 << 20));
  double floor_one = At(seconds, AppendFloorName(1 << 20));
  double floor_sixteen = At(seconds, AppendFloorName(16 << 20));
  if (one > 0 && sixteen > 0 && floor_one > 0 && floor_sixteen > 0) {
    double growth = sixteen / one, floor_growth = floor_sixteen / floor_one;
    add("append_16m_over_1m", growth, "", true);
    add("append_floor_16m_over_1m", floor_growth, "", true);
    add("append_growth_over_floor_growth", growth / floor_growth, "<= 1.25",
        growth / floor_growth <= 1.25);
  }
  // The file once, and a bounded window to search it.
  for (auto& entry : peak_heap) {
    size_t n = entry.first, peak = entry.second;
    add("append_peak_heap_over_n_" + SizeName(n), static_cast<double>(peak) / n,
        "<= n + 256 KiB", peak <= n + (256 << 10));
  }
  return out;
}

bool Report(const std::vector<Figure>& figures, const std::string& path) {
  FILE* summary = fopen(path.c_str(), "w");
  bool all = true;
  printf("%-44s %14s  %-24s %s\n", "figure", "value", "budget", "");
  for (const Figure& f : figures) {
    printf("%-44s %14.3f  %-24s %s\n", f.name.c_str(), f.value,
           f.budget.c_str(),
           f.budget.empty() ? "" : (f.met ? "met" : "MISSED"));
    if (summary != nullptr)
      fprintf(summary, "%s %.3f\n", f.name.c_str(), f.value);
    all = all && f.met;
  }
  if (summary != nullptr) fclose(summary);
  return all;
}

}  // namespace bench
}  // namespace zivra
