// The extractor of a gzip file: one entry named like the file without ".gz".
#pragma once

#include "lib/arc/Archive_Extractor.h"
#include "lib/arc/Gzip_Reader.h"

class Gzip_Extractor : public arc_t {
 public:
  Gzip_Extractor();
  ~Gzip_Extractor() override;
  static arc_t* create();

 protected:
  arc_error open_path() override;
  arc_error open_reader() override;
  arc_error rewind_entries() override;
  void close_archive() override;
  arc_error stat_entry() override;
  arc_error extract_bytes(void* out, int n) override;

 private:
  Gzip_Reader gr_;
  Byte_Vector name_;
};
