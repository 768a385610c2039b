/*
 * Builds and removes the per-test installation folder and starts the copied program through
 * run_program. The constructor makes a unique root under the temp folder, an "app" folder for the
 * program (optionally padded to a set path length) and a capture folder. write puts files beside
 * the program. run and run_in start that copy, not the built original, with capture_ holding the
 * output files, and the destructor deletes the whole root.
 */
#include "support/fixture.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

std::string program_under_test() { return LOGSIFT_PROGRAM; }

std::string read_whole_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Decided from the program's file name alone: a ".exe" extension marks the Windows build.
bool windows_build() { return fs::path(program_under_test()).extension() == ".exe"; }

// For example, "a\nb" becomes "a\r\nb" for the Windows build and stays as it is otherwise.
std::string as_written(const std::string& text) {
  if (!windows_build()) return text;
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

Fixture::Fixture(std::size_t directory_length) {
  // The random number keeps separate test processes apart, and the counter keeps fixtures within
  // one process apart.
  static std::atomic<unsigned> counter{0};
  std::random_device seed;
  root_ = fs::temp_directory_path() / ("logsift-test-" + std::to_string(seed()) + "-" + std::to_string(counter++));
  fs::create_directories(root_);
  dir_ = root_ / "app";
  while (dir_.string().size() < directory_length) {
    std::size_t room = directory_length - dir_.string().size() - 1;  // after a separator
    // Each step adds a separator and up to 100 characters. A room of 101 is filled with 99,
    // because a step of 100 would leave exactly one byte, too little for a separator and a name;
    // 99 leaves room 1 for a last one-character step. When the path is already at least
    // directory_length long, the loop adds nothing.
    std::size_t step = room > 100 ? (room - 100 == 1 ? 99 : 100) : room;
    if (step == 0) throw std::runtime_error("cannot pad the folder to the length asked for");
    dir_ /= std::string(step, 'p');
  }
  capture_ = root_ / "capture";
  fs::create_directories(dir_);
  fs::create_directories(capture_);
  fs::path program = program_under_test();
  // The program runs from this copy, so it finds search.ini and the month logs in its own folder.
  fs::copy_file(program, dir_ / program.filename());
}

Fixture::~Fixture() {
  std::error_code ignored;
  // Owner permissions are added back so remove_all can enter folders a test made unreadable. The
  // error codes keep the destructor from throwing.
  fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(root_, ignored);
}

void Fixture::write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(dir_ / name, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

namespace {

// The caller's wrapper words come first and the words from LOGSIFT_TEST_WRAPPER follow, then the
// program itself.
std::vector<std::string> wrapped(const std::vector<std::string>& wrapper) {
  std::vector<std::string> command = wrapper;
  if (const char* words = std::getenv("LOGSIFT_TEST_WRAPPER")) {
    std::istringstream split(words);
    for (std::string word; split >> word;) command.push_back(word);
  }
  return command;
}

}  // namespace

RunResult Fixture::run(const std::vector<std::string>& args, const std::string& stdout_path,
                       const std::vector<std::string>& wrapper) const {
  fs::path program = dir_ / fs::path(program_under_test()).filename();
  return run_program(program.string(), args, capture_.string(), stdout_path, wrapped(wrapper));
}

RunResult Fixture::run_in(const fs::path& working_dir, const std::vector<std::string>& args) const {
  fs::path program = dir_ / fs::path(program_under_test()).filename();
  return run_program(program.string(), args, capture_.string(), "", wrapped({}), working_dir.string());
}
