// A reader of a gzip file's uncompressed bytes: all its members, one after
// another, as gunzip gives them; zero bytes after the last member are
// padding. Opening inflates the file once to learn the size and CRC-32 of
// the whole, so a damaged member fails the open; past the caller's limit it
// stops, and the reader then only tells that the data go on past it. A file
// that is not gzip data reads as itself.
#pragma once

#include <climits>
#include <cstdint>

#include "lib/arc/Data_Reader.h"
#include "lib/arc/Zlib_Inflater.h"

class Gzip_Reader : public Data_Reader {
 public:
  Gzip_Reader() = default;
  ~Gzip_Reader() override;

  // Inflates at most `limit` + 1 bytes to measure; more make the size
  // `limit` + 1, and reads then fail. No limit: more than 2 GB are refused.
  arc_error open(File_Reader* in, int limit = INT_MAX);
  void close();
  bool opened() const { return in_ != nullptr; }
  int size() const { return size_; }
  // Of all the uncompressed bytes; 0 for a file read as itself.
  uint32_t crc32() const { return crc_; }

 protected:
  arc_error read_raw(void* out, int n) override;

 private:
  arc_error start();
  arc_error measure(int limit);

  File_Reader* in_ = nullptr;
  uint32_t crc_ = 0;
  int size_ = 0;
  bool gzip_ = false;  // gzip data, not a copied file
  bool past_limit_ = false;
  Zlib_Inflater inflater_;
};

// A File_Reader's read_avail in the inflater's callback form.
arc_error inflater_read_avail(void* file_reader, void* out, int* count);
