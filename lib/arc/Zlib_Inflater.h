// Turns bytes pulled from a source into plain bytes, by copying them or by
// inflating gzip or raw deflate data with zlib.
#pragma once

#include <zlib.h>

#include <cstdint>

#include "lib/arc/Byte_Vector.h"

class Zlib_Inflater {
 public:
  // Reads up to *count bytes into out; *count becomes the number read (0 at
  // the end of the source).
  typedef arc_error (*callback_t)(void* user_data, void* out, int* count);

  enum mode_t {
    mode_copy = 0,
    mode_ungz = 1,  // every member of a gzip file, as one stream
    mode_raw_deflate = 2,
    mode_auto = 3,  // gzip when it looks like gzip, else copy
  };

  Zlib_Inflater();
  Zlib_Inflater(const Zlib_Inflater&) = delete;
  Zlib_Inflater& operator=(const Zlib_Inflater&) = delete;
  ~Zlib_Inflater() { end(); }

  // Buffers the first initial_read bytes of the source.
  arc_error begin(callback_t callback, void* user_data, long buf_size = 0, long initial_read = 0);
  // Skips data_offset buffered bytes, then sets the mode up.
  arc_error set_mode(mode_t mode, int data_offset = 0);
  // Keeps no more than `count` of the bytes buffered: what follows a
  // container's member in the file is none of its data.
  void limit_buffered(int64_t count);
  // Fills up to *count bytes; fewer only at the end of the data.
  arc_error read(void* out, long* count);
  // After the last byte of the size a container states: the data must end
  // there. More bytes, or a deflate stream that goes on, mean the stated
  // size lies: " corrupt file".
  arc_error expect_end();
  void end();

  bool deflated() const { return deflated_; }
  const unsigned char* data() const { return zbuf_.next_in; }
  long filled() const { return zbuf_.avail_in; }

 private:
  arc_error fill_buf(long offset, long count);
  arc_error read_inflated(unsigned char* out, long* remain);
  arc_error read_copied(unsigned char* out, long* remain);
  arc_error start_next_member(bool* more);

  z_stream zbuf_;
  Byte_Vector buf_;
  bool deflated_ = false;
  bool gzip_ = false;  // inflating gzip members, not raw deflate
  callback_t callback_ = nullptr;
  void* user_data_ = nullptr;
};

// The most bytes that deflate data of this many bytes can expand to: every
// 258-byte match costs at least two bits. Sizes taken from archives above it
// belong to damaged or hostile files.
inline int64_t max_inflated_size(int64_t compressed) { return compressed * 1032 + 258; }

// zlib's result as an arc_error.
arc_error zlib_error(int result);
