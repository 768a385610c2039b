#include "search/month_scan.h"

#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/sha256.h"
#include "search/chunk_needles.h"
#include "search/context_window.h"
#include "search/file_source.h"
#include "search/gzip_source.h"
#include "search/line_reader.h"
#include "search/month_log.h"
#include "search/month_walk.h"
#include "search/prefilter.h"
#include "search/query.h"
#include "search/record.h"
#include "search/record_fields.h"
#include "search/record_finder.h"
#include "search/record_matcher.h"
#include "search/simd/find_bytes.h"
#include "search/threaded_hash.h"
#include "search/whole_id.h"

namespace {

// Hashes and counts an archive's stored bytes (the search's own bytes are
// ThreadedHash's): they are read beside the inflation, on the search thread.
struct Hasher final : ByteObserver {
  Sha256 hash;
  std::uint64_t bytes = 0;
  void bytes_read(const char* data, std::size_t length) override {
    hash.update(data, length);
    bytes += length;
  }
};

const char kLineTooLong[] = "not enough memory for a line this long";

// Counts the record lines of a chunk, as the finder hands them over when it
// visits every line: the manifest's count, made beside the search so that
// asking for a manifest leaves the search's own way of finding lines as it is.
struct RecordCounter final : RecordSink {
  std::uint64_t records = 0;
  bool take(const RecordLine&) override {
    ++records;
    return true;
  }
};

struct Scanner final : RecordSink {
  const SearchSettings& settings;
  const ScanOutput& output;
  ResultWriter* const writer;
  const bool writer_needs_fields = writer->needs_fields();
  // With context, every record is a possible neighbour of a match: the
  // finder hands over every one, and the id is tested here.
  const bool visit_every_record;
  const RecordMatcher matcher{settings};
  const bool filters_records = settings.filters_records();  // asked once: it walks the settings table
  const std::unique_ptr<const Query> query;
  Base64Prefilter prefilter{query->needles()};
  const std::string& id_needle = query->needles().id;
  const ChunkNeedles chunk_needles{query->needles(), field_needle(settings)};
  const RecordFilter filter;
  // Whether the finder hands take() every record line of a chunk: without
  // needles and without an id it does, and the manifest's count needs no
  // pass of its own.
  const bool sees_every_record = filter.needles == nullptr && filter.id_length == 0;
  std::uint64_t chunk_records = 0;  // handed to take() from the current chunk
  const FindRecords find_records;
  std::vector<char> message = std::vector<char>(20000);       // the current record's
  std::vector<char> kept_message = std::vector<char>(20000);  // a kept record's
  LineReader reader;
  const bool hashing;
  // When hashing: counts and hashes the bytes searched, month by month, on a
  // thread of its own. It sees every byte the reader reads.
  const std::unique_ptr<ThreadedHash> hasher;
  // Of the current month's stored bytes, when it is compressed and hashing.
  std::unique_ptr<Hasher> stored_hasher;
  // The current month's archive while it is read; nullptr for a plain month.
  const GzipSource* archive = nullptr;
  LogResult log;  // of the current month
  std::uint64_t all_matches = 0;

  ContextWindow window;
  bool cut_told = false;     // the caller was told that the context was cut
  std::string folder_shown;  // the current folder, when more than one is searched

  // The terms a match hits, when they are counted or shown.
  const bool wants_terms;
  TermHits hits;
  std::vector<std::size_t> hit_numbers;  // of the current match
  const std::vector<std::size_t> no_terms;
  // Where a match's message is hit, when the writer marks it.
  const bool wants_marks;
  std::vector<MessageSpan> marks;
  const std::vector<MessageSpan> no_marks;

  explicit Scanner(const ScanTask& task)
      : settings(task.settings),
        output(task.output),
        writer(task.output.writer),
        visit_every_record(task.settings.context > 0),
        query(compile_query(task.settings, task.lexicon)),
        filter{&prefilter, visit_every_record ? "" : id_needle.c_str(), visit_every_record ? 0 : id_needle.size(),
               !visit_every_record && searches_first(task.loop, task.path) && chunk_needles.usable() ? &chunk_needles
                                                                                                     : nullptr},
        find_records(record_finder(task.loop)),
        hashing(task.output.audit != nullptr),
        hasher(hashing ? std::make_unique<ThreadedHash>() : nullptr),
        window(static_cast<std::size_t>(task.settings.context), task.output.context_budget),
        wants_terms(task.output.tally != nullptr || task.output.writer->shows_terms()),
        wants_marks(task.output.writer->shows_marks()) {
    if (find_records == nullptr) throw std::invalid_argument("this build or processor has no such scan loop");
    reader.observe(hasher.get());
    if (output.tally != nullptr) output.tally->start(query->terms());
  }

  // Whether the record is one to print. Its fields are read when the filters
  // need them, and its message is decoded when they pass.
  bool is_match(const RecordLine& r, Record& record) {
    if (!r.message_may_match) return false;
    // With every record visited, the finder has not looked for the id.
    if (visit_every_record && !id_needle.empty() &&
        !has_whole_id(r.text, r.length, id_needle.c_str(), id_needle.size(), &find_bytes)) {
      return false;
    }
    if (filters_records && !matcher.fields_match(record.fields())) return false;
    if (!wants_terms) return query->matches(record.message());
    return query->matches(record.message(), hits);
  }

  // A match: counted, and the terms it hits counted and numbered.
  void count_match(Record& record) {
    ++log.matches;
    ++all_matches;
    if (!wants_terms) return;
    if (output.tally != nullptr) output.tally->add(hits, record.fields().time.text);
    hit_numbers.clear();
    const std::vector<TermLabel>& terms = query->terms();
    for (std::size_t k = 0; k < hits.size() && k < terms.size(); ++k) {
      if (hits[k]) hit_numbers.push_back(terms[k].number);
    }
  }

  // Where the chunk being searched starts, in memory and in the log.
  const char* chunk_start = nullptr;
  std::uint64_t chunk_offset = 0;

  // Where the record line r starts in the log.
  std::uint64_t offset_of(const RecordLine& r) const {
    return chunk_offset + static_cast<std::uint64_t>(r.text - chunk_start);
  }

  // Hands a record, its line at offset in the log, to the writer. False when
  // the output has failed.
  bool emit(Record& record, bool is_a_match, std::uint64_t offset) {
    static const RecordFields kNoFields;
    const bool full = writer_needs_fields;
    FoundRecord found{record.head(), record.message(), full ? record.coded_text() : std::string_view(),
                      full ? record.fields() : kNoFields, record.file()};
    found.match = is_a_match;
    if (full) {
      found.line = record.line();
      found.offset = offset;
    }
    if (wants_terms) found.terms = is_a_match ? &hit_numbers : &no_terms;
    found.dir = folder_shown;
    if (wants_marks) {
      if (is_a_match) query->hit_spans(record.message(), marks);
      found.marks = is_a_match ? &marks : &no_marks;
    }
    before_output();
    writer->record(found);
    return !writer->failed();
  }

  // Prints the record when it matches, and with context its conference's
  // records around it. False when the output has failed.
  bool take(const RecordLine& r) override {
    if (visit_every_record) {
      ++log.records;
    } else {
      ++chunk_records;
    }
    Record record(r.text, r.length, r.coded, log.name, message);
    if (settings.context == 0) {
      if (!is_match(r, record)) return true;
      count_match(record);
      return emit(record, true, offset_of(r));
    }
    window.count_record();
    const bool found = is_match(r, record);
    if (found) count_match(record);
    // A record of no conference is in no conversation. Only a match needs
    // the other fields.
    const RecordField conf = record.conf_id();
    if (!conf.present) return !found || emit(record, true, offset_of(r));
    if (found) {
      // The records kept before it first, decoded in a buffer of their own.
      const bool printed = window.match(conf.text, [&](const KeptRecord& kept) {
        Record before(kept.line.data(), kept.line.size(), kept.line.data() + kept.coded, kept.file, kept_message);
        return emit(before, false, kept.offset);
      });
      return printed && emit(record, true, offset_of(r));
    }
    if (window.take(conf.text, record.line(), record.head().size(), log.name, offset_of(r))) {
      return emit(record, false, offset_of(r));
    }
    if (window.cut() && !cut_told) {
      cut_told = true;
      if (output.context_cut != nullptr) {
        before_output();
        output.context_cut();
      }
    }
    return true;
  }

  // The record lines of chunk, every one, whatever the search looks for.
  std::uint64_t count_records(const Chunk& chunk) const {
    static const RecordFilter kEveryRecord{nullptr, "", 0, nullptr};
    RecordCounter counter;
    find_records(chunk, kEveryRecord, counter);
    return counter.records;
  }

  // Starts on another server's folder: no conversation goes on from the one
  // before, whose conference ids were its own.
  void start_folder(const std::string& folder) {
    folder_shown = folder;
    window = ContextWindow(static_cast<std::size_t>(settings.context), output.context_budget);
  }

  // The record lines of a chunk the finder has been through, for the
  // manifest, where take() did not count them as they came (with context):
  // those handed to take() where that is every one; a pass of their own where
  // the finder skipped lines, and where the output failed before the chunk's
  // end (the whole chunk counts, as the hash has all of it).
  std::uint64_t records_of(const Chunk& chunk, bool output_ok) const {
    if (visit_every_record || !hashing) return 0;
    return output_ok && sees_every_record ? chunk_records : count_records(chunk);
  }

  // Before anything is written: the progress line is erased first.
  void before_output() {
    if (output.progress) output.progress->before_output();
  }

  void tell_cannot_read(const std::string& path, const std::string& reason) {
    log.cannot_read = reason;
    before_output();
    output.cannot_read(path, reason);
  }

  // Makes ready for the month log at path.
  void begin_log(const std::string& path) {
    log = LogResult{};
    log.name = path.substr(path.find_last_of(platform_path_separators()) + 1);
    log.exists = true;
    log.dir = folder_shown;
    stored_hasher.reset();
  }

  // The current month's value, complete: called after each begin_log, once
  // the search of the month has ended, however it ended. The digest is of the
  // bytes read since begin_log.
  const LogResult& end_log() {
    if (hasher) {
      const ThreadedHash::Digest digest = hasher->take_digest();
      log.bytes = digest.bytes;
      log.sha256 = digest.sha256;
    }
    if (hasher && stored_hasher) {
      log.content_bytes = log.bytes;
      log.content_sha256 = log.sha256;
      log.bytes = stored_hasher->bytes;
      log.sha256 = stored_hasher->hash.hex_digest();
    }
    return log;
  }

  // Searches the month's plain log, else its archive; end_log() then tells
  // what was found. False when the output has failed.
  bool scan_month(const std::string& directory, int year, int month) {
    const std::string plain = month_log_path(directory, year, month);
    const std::string compressed = month_archive_path(directory, year, month);
    FileSource file;
    std::string reason;
    begin_log(plain);
    const OpenStatus opened = file.open(plain, reason);
    if (opened != OpenStatus::missing) {
      std::uint64_t size = 0;
      if (output.passed_over != nullptr &&
          (platform_path_size(compressed, size) || platform_is_directory(compressed))) {
        before_output();
        output.passed_over(compressed, plain);
      }
      if (opened == OpenStatus::failed) {
        tell_cannot_read(plain, reason);
        return true;
      }
      return scan_source(file, plain);
    }
    begin_log(compressed);
    log.compressed = true;
    // Hashed also when it cannot be opened: its digests are then those of no
    // bytes, as a plain log's are.
    if (hashing) stored_hasher = std::make_unique<Hasher>();
    switch (file.open(compressed, reason)) {
      case OpenStatus::missing:
        begin_log(plain);
        log.exists = false;
        return true;
      case OpenStatus::failed: tell_cannot_read(compressed, reason); return true;
      case OpenStatus::opened: break;
    }
    return scan_archive(file, compressed);
  }

  // Searches the decompressed lines of the archive at path, open in file,
  // hashing its stored bytes whole when hashing (into stored_hasher). False when the output has
  // failed.
  bool scan_archive(FileSource& file, const std::string& path) {
    GzipSource source(file);
    source.observe_stored(stored_hasher.get());
    archive = &source;
    const bool output_ok = scan_source(source, path);
    archive = nullptr;
    std::string reason;
    if (hashing && !source.read_rest(reason) && log.cannot_read.empty()) tell_cannot_read(path, reason);
    return output_ok;
  }

  // Searches the log at path; end_log() then tells what was found. False when
  // the output has failed.
  bool scan_log(const std::string& path) {
    FileSource file;
    std::string reason;
    begin_log(path);
    switch (file.open(path, reason)) {
      case OpenStatus::missing: log.exists = false; return true;
      case OpenStatus::failed: tell_cannot_read(path, reason); return true;
      case OpenStatus::opened: break;
    }
    return scan_source(file, path);
  }

  // Searches the lines of source, the log at path. False when the output has
  // failed.
  bool scan_source(ByteSource& source, const std::string& path) {
    bool output_ok = true;
    try {
      reader.start(source, &may_be_record);
      if (output.progress) output.progress->log_started(log.name);
      Chunk chunk;
      // An archive's progress is its stored bytes, of which the total is made.
      std::uint64_t stored_told = 0;
      while (output_ok && reader.next_chunk(chunk)) {
        chunk_records = 0;
        chunk_start = chunk.begin;
        chunk_offset = chunk.offset;
        output_ok = find_records(chunk, filter, *this);
        // The records kept for context are copied before the reader reuses
        // the chunk's buffer.
        window.hold();
        log.records += records_of(chunk, output_ok);
        if (output.progress == nullptr) continue;
        std::uint64_t advance = static_cast<std::uint64_t>(chunk.end - chunk.begin);
        if (archive != nullptr) {
          advance = archive->stored_read() - stored_told;
          stored_told = archive->stored_read();
        }
        output.progress->advanced(advance, all_matches);
      }
      if (reader.failed()) tell_cannot_read(path, reader.reason());
    } catch (const LineTooLong&) {
      // A record line too long for the memory there is: the results so far
      // stand, and the next month is searched.
      window.hold();
      tell_cannot_read(path, kLineTooLong);
    }
    return output_ok;
  }
};

}  // namespace

bool scan_one_log(const ScanTask& task, const std::string& path) {
  Scanner scanner(task);
  const bool written = scanner.scan_log(path);
  if (task.output.audit != nullptr) task.output.audit->push_back(scanner.end_log());
  return written;
}

bool scan_one_source(const ScanTask& task, ByteSource& source, const std::string& path) {
  Scanner scanner(task);
  scanner.begin_log(path);
  const bool written = scanner.scan_source(source, path);
  if (task.output.audit != nullptr) task.output.audit->push_back(scanner.end_log());
  return written;
}

std::uint64_t log_bytes(const std::string& directory, const Month& start, const Month& end) {
  std::uint64_t total = 0;
  for_each_month(start, end, [&](int year, int month) {
    std::uint64_t size = 0;
    if (platform_path_size(month_log_path(directory, year, month), size) ||
        platform_path_size(month_archive_path(directory, year, month), size)) {
      total += size;
    }
    return true;
  });
  return total;
}

bool scan_event_logs(const ScanTask& task) {
  Scanner scanner(task);
  scanner.before_output();
  scanner.writer->start();
  std::vector<std::string> folders{task.directory};
  folders.insert(folders.end(), task.more_directories.begin(), task.more_directories.end());
  for (const std::string& folder : folders) {
    if (folders.size() > 1) scanner.start_folder(folder);
    const bool walked = for_each_month(task.settings.start, task.settings.end, [&](int year, int month) {
      const bool written = scanner.scan_month(folder, year, month);
      const LogResult& log = scanner.end_log();
      // The count form writes its month lines here.
      scanner.before_output();
      scanner.writer->month_done({year, month}, log.exists, log.matches);
      if (task.output.audit != nullptr) task.output.audit->push_back(log);
      // A message flushes the results first, which can fail there too.
      return written && !scanner.writer->failed();
    });
    if (!walked) return false;
  }
  scanner.before_output();
  scanner.writer->finish();
  return !scanner.writer->failed();
}
