// Any bytes as a month log, searched with settings picked by the first two
// bytes through every build of the scan's loop that this build and processor
// have (plain, SSE2, AVX2), each searching first and visiting every line: the
// result lines of each must equal those of the plain reference search, so a
// wrong result fails as a crash would. When bit 14 of those bytes is set, a
// third picks a query of the language, or a lexicon of two, in place of the
// strings (when the Unicode data files that the reference reads are
// installed; without them it is ignored); when it is clear, a third byte
// picks the record filters and the letter case of the strings, and a fourth a
// --context of 0 to 4.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <variant>

#include "output/result_writer.h"
#include "query/lexicon.h"
#include "reference/reference_query.h"
#include "reference/reference_search.h"
#include "search/memory_source.h"
#include "search/month_scan.h"
#include "search/record_finder.h"
#include "settings/settings.h"

namespace {

const char* const kStrings[] = {"hit", "h", "hi", "zanzibar", "caf\xc3\xa9", "12", "a b", "=="};
const char* const kIds[] = {"", "12", "7", "12-"};

// Queries of the language over the strings' words: ones that need nothing
// (NOT x), stems, phrases, NEAR, the words of a record's head, letters with
// other case forms.
const char* const kQueries[] = {"hit",
                                "NOT x",
                                "hit*",
                                "\"hi hit\"",
                                "hit NEAR/2 zanzibar",
                                "hi OR NOT hit",
                                "caf\xc3\xa9 AND NOT h",
                                "\xe4\xbc\x9a",
                                "(hit OR 12) AND NOT \"a b\"",
                                "zan*",
                                "\"a b\" NEAR/1 hit*",
                                "HIT",
                                "id OR msg OR im_log",
                                "12 NEAR/3 12",
                                "NOT (hit OR x)",
                                "\xce\xa3\xce\x91\xce\xa3 OR \xcf\x83\xce\xb1\xcf\x82"};

// Whether the reference can evaluate queries in both letter-case modes: the
// Unicode data files, read once.
bool queries_usable() {
  static const bool usable = reference_load_unicode("/usr/share/unicode") && reference_can_fold();
  return usable;
}

// The log is bytes in memory: it can always be read.
void cannot_read(const std::string&, const std::string&) { std::abort(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const unsigned pick = static_cast<unsigned>(data[0]) | static_cast<unsigned>(data[1]) << 8;
  const bool query = (pick & 0x4000) && size >= 3;
  // Without a query, two more bytes (when there are) pick the record filters,
  // the strings' letter case and the context.
  const std::size_t head = query ? 3 : size >= 4 ? 4 : 2;
  const std::string file(reinterpret_cast<const char*>(data) + head, size - head);

  ReferenceSettings reference;
  reference.all_mode = pick & 1;
  const unsigned slots = (pick >> 1) & 3;  // 0 to 3 strings
  for (unsigned k = 0; k < slots; ++k) reference.search.push_back(kStrings[(pick >> (3 + 3 * k)) & 7]);
  if (slots == 2 && (pick & 0x8000)) reference.search[0] = "";  // an empty first slot
  reference.search_id = kIds[(pick >> 12) & 3];
  if (!query && head == 4) reference.context = data[3] % 5;

  ScanTask task{"", {}, {nullptr, &cannot_read}};
  task.settings.all_mode = reference.all_mode;
  for (std::size_t k = 0; k < reference.search.size(); ++k) task.settings.search_strings[k] = reference.search[k];
  task.settings.search_id = reference.search_id;
  task.settings.context = static_cast<int>(reference.context);

  if (!query && head == 4) {
    // Bit 0: ignore_case (with the Unicode data); 1-2: from id; 3-4: conf id;
    // 5-7: the room.
    static const char* const kRooms[] = {"", "", "room", "Room 7", "ROOM", "7", "\xc3\x89", "]"};
    const unsigned filters = data[2];
    reference.ignore_case = task.settings.ignore_case = (filters & 1) && queries_usable();
    reference.from_id = task.settings.from_id = kIds[(filters >> 1) & 3];
    reference.conf_id = task.settings.conf_id = kIds[(filters >> 3) & 3];
    reference.room = task.settings.room = kRooms[filters >> 5];
  }

  if (query && queries_usable()) {
    // Bits 0-3: the query; 4: ignore_case; 5: a lexicon of it and the one
    // that bits 6-7 pick after it.
    const unsigned which = data[2];
    reference.search.clear();
    task.settings.search_strings = {};
    reference.ignore_case = task.settings.ignore_case = which & 0x10;
    const std::string first = kQueries[which & 15];
    if (which & 0x20) {
      const std::string second = kQueries[((which & 15) + 1 + (which >> 6)) & 15];
      reference.lexicon.emplace({first, second});
      auto parsed = parse_lexicon(first + "\n" + second + "\n", reference.ignore_case);
      if (!std::holds_alternative<Lexicon>(parsed)) std::abort();
      task.lexicon = std::make_shared<const Lexicon>(std::move(std::get<Lexicon>(parsed)));
    } else {
      reference.query = task.settings.query = first;
    }
  }

  const std::string expected = reference_search(file, reference);
  const ScanLoop loops[] = {ScanLoop::plain, ScanLoop::sse2, ScanLoop::avx2};
  for (int run = 0; run < 6; ++run) {
    const ScanLoop loop = loops[run / 2];
    if (record_finder(loop) == nullptr) continue;
    task.path = run % 2 ? ScanPath::every_line : ScanPath::search_first;
    char* printed = nullptr;
    std::size_t printed_size = 0;
    std::FILE* out = open_memstream(&printed, &printed_size);
    const std::unique_ptr<ResultWriter> writer = make_result_writer(OutputFormat::text, {out});
    task.output.writer = writer.get();
    task.loop = loop;
    MemorySource log(file);
    if (!scan_one_source(task, log, "mcu_event_log_2007_01.txt")) std::abort();
    std::fclose(out);
    const std::string got(printed, printed_size);
    std::free(printed);
    if (got != expected) {
      std::fprintf(stderr, "scan through loop %d, path %d and reference differ\n", static_cast<int>(loop), run % 2);
      std::abort();
    }
  }
  return 0;
}
