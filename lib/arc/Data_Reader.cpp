/*
 * Implements the reader chain. Data_Reader::read and skip check each request against remain_, call
 * the subclass's read_raw or skip_bytes, and lower remain_ only on success, so subclasses never
 * see a request past the end. File readers add a total size, take their position as size minus
 * remain, and move through seek_to. The other readers wrap a stdio file, a memory block, a
 * callback, or another reader: either its first bytes, or a head already read followed by its
 * rest.
 */
#include "lib/arc/Data_Reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace {

// Sizes handed in by callers are clamped to what a signed 32-bit count holds.
int clamp_size(long long n) {
  if (n < 0) return 0;
  return n > INT_MAX ? INT_MAX : static_cast<int>(n);
}

}  // namespace

// Data_Reader

void Data_Reader::set_remain(int n) {
  ARC_REQUIRE(n >= 0);
  remain_ = n;
}

arc_error Data_Reader::read(void* out, int n) {
  ARC_REQUIRE(n >= 0);
  if (n == 0) return nullptr;
  // Running short fails before any byte is read, so remain_ and the source stay where they were.
  if (n > remain_) return arc_err_file_eof;
  ARC_RETURN_ERR(read_raw(out, n));
  remain_ -= n;
  return nullptr;
}

arc_error Data_Reader::read_avail(void* out, int* n) {
  ARC_REQUIRE(*n >= 0);
  // *n is zeroed first so a failure reports nothing read. For example, *n = 100 with 40 left reads
  // 40 and sets *n to 40.
  int count = std::min(*n, remain_);
  *n = 0;
  if (remain_ < 0) return arc_err_caller;
  if (count <= 0) return nullptr;
  ARC_RETURN_ERR(read(out, count));
  *n = count;
  return nullptr;
}

arc_error Data_Reader::read_avail(void* out, long* n) {
  // The long count is clamped into int range: -5 becomes 0 and anything above INT_MAX becomes
  // INT_MAX. The int version then still caps it at remain.
  int count = clamp_size(*n);
  arc_error err = read_avail(out, &count);
  *n = count;
  return err;
}

arc_error Data_Reader::skip(int n) {
  ARC_REQUIRE(n >= 0);
  if (n == 0) return nullptr;
  if (n > remain_) return arc_err_file_eof;
  ARC_RETURN_ERR(skip_bytes(n));
  remain_ -= n;
  return nullptr;
}

arc_error Data_Reader::read_raw(void*, int) { return nullptr; }

arc_error Data_Reader::skip_bytes(int n) {
  unsigned char buf[512];
  // Plain readers skip by reading into a scratch buffer, so 1300 bytes go as 512, 512 and 276.
  while (n > 0) {
    int piece = std::min(n, static_cast<int>(sizeof buf));
    n -= piece;
    ARC_RETURN_ERR(read_raw(buf, piece));
  }
  return nullptr;
}

// File_Reader

void File_Reader::set_size(int n) {
  size_ = n;
  set_remain(n);
}

arc_error File_Reader::seek(int64_t pos) {
  if (pos < 0) return arc_err_file_corrupt;
  // A seek to the current place succeeds without touching the source, and a target past the end
  // fails with nothing moved.
  if (pos == tell()) return nullptr;
  if (pos > size_) return arc_err_file_eof;
  ARC_RETURN_ERR(seek_to(static_cast<int>(pos)));
  set_remain(size_ - static_cast<int>(pos));
  return nullptr;
}

arc_error File_Reader::skip_bytes(int n) {
  // skip() lowers remain itself once this succeeds.
  int pos = tell() + n;
  ARC_RETURN_ERR(seek_to(pos));
  return nullptr;
}

arc_error File_Reader::seek_to(int) { return nullptr; }

// Std_File_Reader

Std_File_Reader::~Std_File_Reader() { close(); }

arc_error Std_File_Reader::open(const char* path) {
  close();
  // errno is cleared first so that only fopen's own failure selects one of these errors.
  errno = 0;
  file_ = std::fopen(path, "rb");
  if (!file_) {
    if (errno == ENOENT) return arc_err_file_missing;
    if (errno == ENOMEM) return arc_err_memory;
    return arc_err_file_open;
  }
  // Directories open on Linux; sizes beyond the signed 32-bit range cannot
  // be held by the readers. Both are read errors, said plainly.
  struct stat info;
  off_t length = -1;
  // The size is taken only for a regular file, by seeking to its end and reading the offset. If
  // any step fails, length stays -1.
  if (fstat(fileno(file_), &info) == 0 && S_ISREG(info.st_mode) && fseeko(file_, 0, SEEK_END) == 0) {
    length = ftello(file_);
  }
  // set_size below makes tell() 0, so the stream must be back at its start to match.
  if (length < 0 || length > INT_MAX || fseeko(file_, 0, SEEK_SET) != 0) {
    close();
    return arc_err_file_io;
  }
  set_size(static_cast<int>(length));
  return nullptr;
}

void Std_File_Reader::make_unbuffered() {
  if (file_) std::setvbuf(file_, nullptr, _IONBF, 0);
}

void Std_File_Reader::close() {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
}

arc_error Std_File_Reader::read_raw(void* out, int n) {
  if (!file_ || std::fread(out, 1, n, file_) != static_cast<size_t>(n)) return arc_err_file_io;
  return nullptr;
}

arc_error Std_File_Reader::seek_to(int pos) {
  if (!file_ || fseeko(file_, pos, SEEK_SET) != 0) return arc_err_file_io;
  return nullptr;
}

// Subset_Reader

Subset_Reader::Subset_Reader(Data_Reader* in, int n) : in_(in) { set_remain(std::min(clamp_size(n), in->remain())); }

// Reading through in_->read lowers the inner reader's remain too, keeping both counts in step.
arc_error Subset_Reader::read_raw(void* out, int n) { return in_->read(out, n); }

// Remaining_Reader

Remaining_Reader::Remaining_Reader(const void* head, int head_size, Data_Reader* in)
    : head_(static_cast<const unsigned char*>(head)), head_left_(clamp_size(head_size)), in_(in) {
  set_remain(clamp_size(static_cast<long long>(head_left_) + in->remain()));
}

arc_error Remaining_Reader::read_raw(void* out, int n) {
  // The held head is used up first: with 10 head bytes and a 16-byte request, 10 come from it and
  // 6 from in_.
  int first = std::min(n, head_left_);
  if (first) {
    std::memcpy(out, head_, first);
    head_ += first;
    head_left_ -= first;
  }
  return in_->read(static_cast<unsigned char*>(out) + first, n - first);
}

// Mem_File_Reader

Mem_File_Reader::Mem_File_Reader(const void* data, long size) : data_(static_cast<const unsigned char*>(data)) {
  // A null block is treated as empty whatever size is given.
  set_size(data ? clamp_size(size) : 0);
}

arc_error Mem_File_Reader::read_raw(void* out, int n) {
  // No cursor is kept: tell(), derived from remain, is the offset, so seek_to has nothing to do.
  std::memcpy(out, data_ + tell(), n);
  return nullptr;
}

arc_error Mem_File_Reader::seek_to(int) { return nullptr; }

// Callback_Reader

Callback_Reader::Callback_Reader(callback_t callback, long size, void* user_data)
    : callback_(callback), user_data_(user_data) {
  set_remain(clamp_size(size));
}

arc_error Callback_Reader::read_raw(void* out, int n) { return callback_(user_data_, out, n); }

// Callback_File_Reader

Callback_File_Reader::Callback_File_Reader(callback_t callback, long size, void* user_data)
    : callback_(callback), user_data_(user_data) {
  set_size(clamp_size(size));
}

// The position goes with every call, so the callback can serve reads at any place and seeking
// needs no work here.
arc_error Callback_File_Reader::read_raw(void* out, int n) { return callback_(user_data_, out, n, tell()); }

arc_error Callback_File_Reader::seek_to(int) { return nullptr; }
