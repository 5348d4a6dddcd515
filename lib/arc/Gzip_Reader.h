// A reader of a gzip file's uncompressed bytes; size and CRC come from the
// file's trailer. A file that is not gzip data reads as itself. The read that
// completes the entry checks the trailer: the data must end there and carry
// its CRC, so a trailer that lies about either is a damaged file.
#pragma once

#include <cstdint>

#include "lib/arc/Data_Reader.h"
#include "lib/arc/Zlib_Inflater.h"

class Gzip_Reader : public Data_Reader {
 public:
  Gzip_Reader() = default;
  ~Gzip_Reader() override;

  arc_error open(File_Reader* in);
  void close();
  bool opened() const { return in_ != nullptr; }
  int size() const { return size_; }
  uint32_t crc32() const { return crc_; }

 protected:
  arc_error read_raw(void* out, int n) override;

 private:
  arc_error read_trailer();
  arc_error check_end();

  File_Reader* in_ = nullptr;
  uint32_t crc_ = 0;
  int size_ = 0;
  bool gzip_ = false;      // gzip data with a trailer, not a copied file
  uint32_t data_crc_ = 0;  // of the bytes read so far
  Zlib_Inflater inflater_;
};

// A File_Reader's read_avail in the inflater's callback form.
arc_error inflater_read_avail(void* file_reader, void* out, int* count);
