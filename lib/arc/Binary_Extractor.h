// The extractor of a file that is no archive: one entry named like the file.
#pragma once

#include "lib/arc/Archive_Extractor.h"

class Binary_Extractor : public arc_t {
 public:
  Binary_Extractor();
  static arc_t* create();

 protected:
  arc_error open_path() override;
  arc_error open_reader() override;
  arc_error rewind_entries() override;
  arc_error stat_entry() override;
  arc_error extract_bytes(void* out, int n) override;
};
