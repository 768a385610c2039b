#include "output/progress.h"

#include <cinttypes>

#include "platform/platform.h"

namespace {

const char kWithTotal[] = "%s: %.1f of %.1f MB read, %" PRIu64 " matches";
const char kWithoutTotal[] = "%s: %.1f MB read, %" PRIu64 " matches";

constexpr std::chrono::milliseconds kQuietStart(1000);

double megabytes(std::uint64_t bytes) { return static_cast<double>(bytes) / 1e6; }

}  // namespace

ProgressLine::ProgressLine(const Terminal& terminal, std::uint64_t total)
    : terminal_(terminal), total_(total), started_(terminal.now()) {}

void ProgressLine::advanced(std::uint64_t bytes, std::uint64_t matches) {
  read_ += bytes;
  matches_ = matches;
  const auto now = terminal_.now();
  const auto every = terminal_.console ? kConsoleRedrawEvery : kRedrawEvery;
  // Also after an erase (each result on the terminal erases it): a search
  // that prints many results must not redraw with each one.
  if (now - started_ < kQuietStart || (drawn_once_ && now - drawn_ < every)) return;
  drawn_ = now;
  drawn_once_ = true;
  draw();
}

void ProgressLine::draw() {
  char line[256];
  // A log that grew, or one whose size was not known, reads past the total.
  const int n = total_ != 0 && read_ <= total_
                    ? std::snprintf(line, sizeof line, kWithTotal, file_name_.c_str(), megabytes(read_),
                                    megabytes(total_), matches_)
                    : std::snprintf(line, sizeof line, kWithoutTotal, file_name_.c_str(), megabytes(read_), matches_);
  if (n <= 0) return;
  const std::size_t width = static_cast<std::size_t>(n) < sizeof line ? static_cast<std::size_t>(n) : sizeof line - 1;
  const std::string text(line, width);
  if (shown_ != 0 && text == shown_text_) return;
  // Blanks over what is left of a longer line before, rather than an escape
  // sequence that not every console knows.
  write("\r" + text + std::string(shown_ > width ? shown_ - width : 0, ' '));
  shown_text_ = text;
  shown_ = width > shown_ ? width : shown_;
}

void ProgressLine::erase() {
  if (shown_ == 0) return;
  write("\r" + std::string(shown_, ' ') + "\r");
  shown_ = 0;
  shown_text_.clear();
}

void ProgressLine::write(const std::string& text) {
  if (terminal_.console && platform_console_write(terminal_.file, text.data(), text.size())) return;
  std::fwrite(text.data(), 1, text.size(), terminal_.file);
  std::fflush(terminal_.file);
}
