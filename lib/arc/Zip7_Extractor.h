// The extractor of 7z archives, decoding through libarchive over the
// extractor's own File_Reader. Directories are passed over.
#pragma once

#include "lib/arc/Archive_Extractor.h"

class Zip7_Extractor : public arc_t {
 public:
  Zip7_Extractor();
  ~Zip7_Extractor() override;
  static arc_t* create();

  struct impl_t;

 protected:
  arc_error open_reader() override;
  arc_error next_entry() override;
  arc_error rewind_entries() override;
  void close_archive() override;
  arc_pos_t tell_entry() const override;
  arc_error seek_entry(arc_pos_t pos) override;
  arc_error entry_data(const void** out) override;

 private:
  arc_error check_headers();

  impl_t* impl_ = nullptr;
  int index_ = 0;
};
