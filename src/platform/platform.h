// The operating-system seam. Everything that differs between Windows and Linux
// sits behind these functions; the rest of the program never asks which system
// it runs on. One implementation file per system: platform_win32.cpp calls the
// Windows API, platform_posix.cpp stands in for it on Linux.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "platform/ini_reader.h"

// Called once at the very start of main, before anything is opened or printed.
void platform_start();

// Paths. The program holds every path as UTF-8 text (Linux: the bytes as
// given), and only this door turns them into what the system's file functions
// take: on Windows, wide characters, made absolute and given the "\\?\" form
// when they are too long for the plain one, so that no code page limits the
// folders and files a search can reach. A path that is not valid UTF-8 (from
// an ANSI settings file, say) is taken in the ANSI code page.

// The program's arguments, argv[0] included, as UTF-8 text, paths and values
// alike: values must match UTF-8 logs whatever the system's code page.
// Linux: argv as it is. Windows: the wide command line, split the way argv was
// split, so that each element stands for the argv element of the same index;
// where the two lists differ in length, argv as it is. Meant to be called once.
std::vector<std::string> platform_arguments(int argc, char** argv);

// A path read from the settings file as a path of the program's: on Windows
// a value that is not UTF-8 is taken in the ANSI code page (GetPrivateProfile-
// String's answer for an ANSI file) and made UTF-8. The bytes elsewhere.
std::string platform_path_of_setting(const std::string& value);

// The path in the units the system's path limits count (UTF-16 units on
// Windows, bytes elsewhere).
std::size_t platform_path_units(const std::string& path);

// name in folder: "folder/name" (on Windows with the folder's own separator
// when it uses only "\\", and without a second one after a folder that ends
// with one, so that messages show one kind).
std::string platform_join_path(const std::string& folder, const std::string& name);

// path made absolute from the working directory, for the record of a search;
// path itself when the system cannot tell.
std::string platform_absolute_path(const std::string& path);

// Directory of the running executable, with forward slashes and no trailing
// separator (empty for an executable in the root directory). False when the
// system cannot tell the executable's path. argv0 is the name the program was
// started by (argv[0], or null when there is none): on Linux, when it holds a
// "/", the directory is its folder as written, made absolute, so that a link
// to the program searches beside the link; Windows names the file it started.
bool platform_executable_directory(const char* argv0, std::string& directory);

// The longest path of a file beside the program, in platform_path_units: the
// folder that GetModuleFileName reports fits in MAX_PATH on Windows, and so
// must its files' paths, for the program to search its own folder. No limit
// (SIZE_MAX) where paths fail one by one, each with its own reason.
std::size_t platform_longest_path();

enum class OpenStatus { opened, missing, failed };

// The settings file, read once; its keys are then answered as
// GetPrivateProfileStringA answers them: the value's bytes in the ANSI code
// page. On Windows the system reads the file itself (the wide call, so that
// its path may hold any character, and the answer in the ANSI code page, as
// the ANSI call gives it); elsewhere IniFile stands in for it. One case on
// Windows is read by IniFile too: a UTF-8 file without a byte-order mark
// under a code page of more than one byte a character (932, 936, 949, 950),
// which the system would decode in that code page and garble; its values are
// then the file's bytes, as on every other code page.
class SettingsFile {
 public:
  // opened: it was read; a directory, or anything else that is not a regular
  // file, reads as an empty file. missing: there is no such file, and it reads
  // as an empty one. failed: it exists but cannot be opened or read, or does
  // not fit in the memory there is; reason then says why, and every key has
  // its default.
  OpenStatus open(const std::string& path, std::string& reason);

  // The key's value when the file, the section and the key exist (even when
  // the value is empty), default_value otherwise; at most capacity - 1 bytes,
  // ending at the first NUL. The file is only read. capacity is at least 1.
  std::string value(const char* section, const char* key, const char* default_value, std::size_t capacity) const;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
  // Linux: the file. Windows: only a UTF-8 file under a multi-byte ANSI code
  // page, whose characters the system's reader would lose (own_reader_).
  IniFile contents_;
  bool own_reader_ = false;
  std::string profile_path_;  // Windows: path_ made absolute
};

// True when standard output is a terminal (a console on Windows), where text
// is shown to a person rather than stored.
bool platform_stdout_is_terminal();

// As platform_stdout_is_terminal, for standard error.
bool platform_stderr_is_terminal();

// True when standard output is a Windows console, which takes text as UTF-16
// through platform_console_write_line. Always false on Linux, whose terminals
// take the bytes as written.
bool platform_stdout_is_console();

// As platform_stdout_is_console, for standard error.
bool platform_stderr_is_console();

// Makes standard output take ANSI colour sequences (ESC [ ... m), for --color:
// a Windows console is switched to processing them (virtual terminal
// processing, Windows 10 and later) for the rest of the run, and given its
// mode back at exit; false when it cannot be, where they would show as text.
// Linux, and output that is no console: true, nothing done.
bool platform_stdout_takes_colors();

// Writes one line of UTF-8 text and a line end to the console that stream
// (stdout or stderr) is (see platform_stdout_is_console), as UTF-16
// characters: they show whatever the console's code page, which stays as it
// is. stream is flushed first, so that lines written through it before stay
// before. False when text is not valid UTF-8 (nothing is written then) or the
// console refuses it (a part of the line may be written). Linux: false,
// nothing written (never called there).
bool platform_console_write_line(std::FILE* stream, const char* text, std::size_t length);

// As platform_console_write_line, without the line end: in one call to the
// console, for a line redrawn in place.
bool platform_console_write(std::FILE* stream, const char* text, std::size_t length);

// A new, empty file of its own in the folder of path, for a result that is to
// replace path whole (see platform_replace_file): its name is made from
// path's, as ".NAME.XXXXXX.tmp", and is created only where no file of that
// name is, so no other file is ever opened or overwritten. file is open for
// writing as standard output is (Windows: text mode), temp_path its name. On
// failure, false with reason set to the system's message; nothing is left.
// Linux: the mode is 0666 less the umask, as for any new file.
bool platform_create_beside(const std::string& path, std::FILE*& file, std::string& temp_path, std::string& reason);

// Renames from to to, in one step, replacing the file to when there is one:
// readers see the old file or the new, never a part. Both are in one folder,
// and from is closed. False with reason set to the system's message.
bool platform_replace_file(const std::string& from, const std::string& to, std::string& reason);

// Removes the file, when it can; a file that is not there is no error.
void platform_remove_file(const std::string& path);

// From now on f writes each LF as it is (Windows text mode writes CR LF);
// what f holds is written first as it was meant. Nothing to do on Linux.
void platform_binary_stream(std::FILE* f);

// The size of the regular file at path, found without opening it (opening
// a FIFO would wake its writer). False for a missing path and for anything
// that is not a regular file.
bool platform_path_size(const std::string& path, std::uint64_t& size);

// True when path names a folder (or a link to one).
bool platform_is_directory(const std::string& path);

// True when the system cannot take path, or a month log's path in it, for
// its length, in any form of its paths (Linux: ENAMETOOLONG; Windows: beyond
// the 32,767 characters of the "\\?\" form).
bool platform_folder_too_long(const std::string& path);

// A month file opened for reading, without denying other processes read or
// write access to it.
struct PlatformFile {
  std::intptr_t handle;
};

// missing: there is no such file (nothing to report). failed: it exists but
// cannot be opened; reason then says why. The open itself never waits (a FIFO
// that no process writes to is opened at once); reads wait as usual.
OpenStatus platform_open_for_reading(const std::string& path, PlatformFile& file, std::string& reason);

// Reads up to size raw bytes. Returns the count, 0 at the end of the file, or
// -1 on a read error, with reason set.
std::ptrdiff_t platform_read(PlatformFile file, char* buffer, std::size_t size, std::string& reason);

// The file's current size in bytes; 0 for an empty file. False when the
// system cannot tell: for what is not a regular file (a pipe, a device), and
// for the files of pseudo file systems (procfs, sysfs), whose reported size
// says nothing of their content.
bool platform_file_size(PlatformFile file, std::uint64_t& size);

void platform_close(PlatformFile file);

// The characters that separate a path's folders: "/" here, "/" and "\" on
// Windows.
const char* platform_path_separators();

// True when path does not depend on the working directory: it starts at a
// root ("/"; on Windows also "\" or a drive's "X:").
bool platform_is_absolute_path(const std::string& path);

// Times are seconds since 1970-01-01T00:00:00Z in 64 bits on every build: the
// 32-bit Windows runtime's time_t ends in January 2038.
// The time now.
std::int64_t platform_utc_now();

// Splits when into the fields of the UTC calendar (gmtime_r on Linux,
// FileTimeToSystemTime on Windows). False where the system cannot (out of its
// range); fields is then unspecified.
bool platform_utc_time(std::int64_t when, std::tm& fields);
