/*
 * Pulls bytes through a caller's callback into one buffer and hands them out either copied or run
 * through zlib's inflate. A caller uses begin to buffer the first bytes, may inspect data() and
 * filled(), then calls set_mode to skip a header and choose copy, gzip or raw deflate. It may then
 * call limit_buffered, calls read as often as needed, and may finish with expect_end. end()
 * releases zlib's state and zeroes the stream; a null next_in then makes read deliver nothing,
 * which is how the end of the data shows.
 */
#include "lib/arc/Zlib_Inflater.h"

#include <algorithm>
#include <cstring>

namespace {

const long default_buf_size = 16 * 1024;
const long default_initial_read = 4096;
const long block_size = 4096;
const int gzip_window_bits = 31;
const int raw_window_bits = -15;

const char err_unzip[] = " operation failed; problem unzipping data";

}  // namespace

// Memory and data errors map to the reader's own texts. Any other result uses zlib's message, or
// the generic unzip failure when that message is null or empty.
arc_error zlib_error(int result) {
  if (result == Z_MEM_ERROR) return arc_err_memory;
  if (result == Z_DATA_ERROR) return arc_err_file_corrupt;
  const char* text = zError(result);
  return text && *text ? text : err_unzip;
}

Zlib_Inflater::Zlib_Inflater() { std::memset(&zbuf_, 0, sizeof zbuf_); }

void Zlib_Inflater::end() {
  if (deflated_) {
    deflated_ = false;
    inflateEnd(&zbuf_);
  }
  gzip_ = false;
  buf_.clear();
  std::memset(&zbuf_, 0, sizeof zbuf_);
}

// next_in and avail_in are set to exactly what the callback gave, so a short read leaves the
// buffered data ending before buf_.end().
arc_error Zlib_Inflater::fill_buf(long offset, long count) {
  int n = static_cast<int>(count);
  ARC_RETURN_ERR(callback_(user_data_, buf_.begin() + offset, &n));
  zbuf_.next_in = buf_.begin() + offset;
  zbuf_.avail_in = n;
  return nullptr;
}

arc_error Zlib_Inflater::begin(callback_t callback, void* user_data, long buf_size, long initial_read) {
  end();
  callback_ = callback;
  user_data_ = user_data;
  // A buf_size of zero or less, or a failed resize, falls back to the defaults. The first read
  // goes to the buffer's tail: with 16384 and 8192 it fills offsets 8192 to 16383, so a full first
  // read ends exactly at buf_.end(), the test read_copied uses for a used-up source.
  if (buf_size <= 0 || buf_.resize(buf_size)) {
    buf_size = default_buf_size;
    initial_read = default_initial_read;
    ARC_RETURN_ERR(buf_.resize(buf_size));
  }
  if (initial_read <= 0) initial_read = default_initial_read;
  initial_read = std::min(initial_read, buf_size);
  arc_error err = fill_buf(buf_size - initial_read, initial_read);
  if (err) end();
  return err;
}

arc_error Zlib_Inflater::set_mode(mode_t mode, int data_offset) {
  if (data_offset < 0 || data_offset > static_cast<long>(zbuf_.avail_in)) {
    end();
    return arc_err_file_corrupt;
  }
  zbuf_.next_in += data_offset;
  zbuf_.avail_in -= data_offset;

  // Data that begin with the gzip magic are gzip data however short they
  // are: a file cut short is damaged, not a plain image of its first bytes.
  if (mode == mode_auto) {
    mode = zbuf_.avail_in >= 2 && zbuf_.next_in[0] == 0x1F && zbuf_.next_in[1] == 0x8B ? mode_ungz : mode_copy;
  }
  gzip_ = mode == mode_ungz;
  if (mode != mode_copy) {
    int window = mode == mode_ungz ? gzip_window_bits : raw_window_bits;
    int result = inflateInit2(&zbuf_, window);
    if (result != Z_OK) {
      end();
      return zlib_error(result);
    }
    deflated_ = true;
  }
  return nullptr;
}

void Zlib_Inflater::limit_buffered(int64_t count) {
  if (count < static_cast<int64_t>(zbuf_.avail_in)) zbuf_.avail_in = static_cast<uInt>(std::max<int64_t>(count, 0));
}

arc_error Zlib_Inflater::read(void* out, long* count) {
  long remain = *count;
  if (remain > 0 && zbuf_.next_in) {
    unsigned char* dest = static_cast<unsigned char*>(out);
    arc_error err = deflated_ ? read_inflated(dest, &remain) : read_copied(dest, &remain);
    if (err) return err;
  }
  *count -= remain;
  return nullptr;
}

arc_error Zlib_Inflater::read_inflated(unsigned char* out, long* remain) {
  zbuf_.next_out = out;
  zbuf_.avail_out = static_cast<uInt>(*remain);
  while (true) {
    // Z_BUF_ERROR only means no progress; it is accepted when inflate had no input and reported
    // otherwise. Output room left while input also remains means zlib stalled, which is treated as
    // damage.
    uInt had_input = zbuf_.avail_in;
    int result = inflate(&zbuf_, Z_NO_FLUSH);
    *remain = zbuf_.avail_out;
    if (result == Z_STREAM_END) {
      bool more = false;
      if (gzip_) ARC_RETURN_ERR(start_next_member(&more));
      if (!more) {
        end();
        return nullptr;
      }
      if (!*remain) return nullptr;
      continue;
    }
    if (result != Z_OK && (result != Z_BUF_ERROR || had_input)) return zlib_error(result);
    if (!*remain) return nullptr;
    if (zbuf_.avail_in) return arc_err_file_corrupt;
    ARC_RETURN_ERR(fill_buf(0, static_cast<long>(buf_.size())));
    if (!zbuf_.avail_in) return arc_err_file_corrupt;  // the data ended inside the stream
  }
}

// What may follow a gzip member, as gunzip reads it: another member, or zero
// bytes up to the end of the file (padding to a tape's or disk's block).
// Anything else is damage.
arc_error Zlib_Inflater::start_next_member(bool* more) {
  *more = false;
  bool padded = false;
  while (true) {
    while (zbuf_.avail_in && *zbuf_.next_in == 0) {
      ++zbuf_.next_in;
      --zbuf_.avail_in;
      padded = true;
    }
    if (zbuf_.avail_in) break;
    ARC_RETURN_ERR(fill_buf(0, static_cast<long>(buf_.size())));
    if (!zbuf_.avail_in) return nullptr;  // the file ends here
  }
  // Zero padding followed by more data is refused. inflateReset keeps the window bits, so the next
  // member is again read as gzip.
  if (padded) return arc_err_file_corrupt;
  const int result = inflateReset(&zbuf_);
  if (result != Z_OK) return zlib_error(result);
  *more = true;
  return nullptr;
}

arc_error Zlib_Inflater::expect_end() {
  unsigned char extra;
  long count = 1;
  ARC_RETURN_ERR(read(&extra, &count));
  // end() clears deflated_ once the stream finishes, so deflated_ still set here means the deflate
  // stream goes on.
  return count != 0 || deflated_ ? arc_err_file_corrupt : nullptr;
}

arc_error Zlib_Inflater::read_copied(unsigned char* out, long* remain) {
  while (true) {
    long count = std::min(*remain, static_cast<long>(zbuf_.avail_in));
    std::memcpy(out, zbuf_.next_in, count);
    out += count;
    *remain -= count;
    zbuf_.next_in += count;
    zbuf_.avail_in -= count;
    zbuf_.total_out += count;
    if (!*remain) return nullptr;

    if (zbuf_.next_in < buf_.end()) {  // the last fill came up short: the source is used up
      end();
      return nullptr;
    }
    // Large requests go straight to the caller; refills keep the source's
    // reads aligned to its blocks.
    long offset = static_cast<long>(zbuf_.total_out % block_size);
    if (*remain + offset >= static_cast<long>(buf_.size())) {
      int n = static_cast<int>(*remain);
      ARC_RETURN_ERR(callback_(user_data_, out, &n));
      *remain -= n;
      zbuf_.total_out += n;
      if (*remain) end();
      return nullptr;
    }
    ARC_RETURN_ERR(fill_buf(offset, static_cast<long>(buf_.size()) - offset));
  }
}
