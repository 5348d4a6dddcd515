// The extractor of 7z archives, decoding through libarchive.
#pragma once

#include "lib/arc/Libarchive_Extractor.h"

class Zip7_Extractor : public Libarchive_Extractor {
 public:
  Zip7_Extractor();
  static arc_t* create();

 protected:
  arc_error open_reader() override;

 private:
  arc_error check_headers();
};
