/*
 * Runs body in a forked child, streams the bytes it returns to the parent through a pipe, and
 * hands them back only when the child exits with status 0; a failed pipe or fork gives nothing.
 */
#include "tests/program_hashes/fresh_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace unit_run {

namespace {

bool write_all(int fd, const std::uint8_t* data, std::size_t size) {
  while (size) {
    const ssize_t done = ::write(fd, data, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    data += done;
    size -= std::size_t(done);
  }
  return true;
}

}  // namespace

std::optional<Bytes> in_fresh_process(const std::function<Bytes()>& body) {
  int ends[2];
  if (::pipe(ends) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(ends[0]);
    ::close(ends[1]);
    return std::nullopt;
  }
  if (child == 0) {
    ::close(ends[0]);
    const Bytes result = body();
    ::_exit(write_all(ends[1], result.data(), result.size()) ? 0 : 1);
  }
  ::close(ends[1]);
  Bytes result;
  std::uint8_t chunk[65536];
  for (;;) {
    // The parent closed its write end and reads to end of file before waiting, so a child writing
    // more than the pipe holds never blocks.
    const ssize_t got = ::read(ends[0], chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    result.insert(result.end(), chunk, chunk + got);
  }
  ::close(ends[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return result;
}

}  // namespace unit_run
