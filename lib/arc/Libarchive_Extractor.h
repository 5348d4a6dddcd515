// The base of extractors that decode through libarchive over the
// extractor's own File_Reader: the archive's entries are listed once at
// open, positions are entry indices, and entries are decoded by a handle that
// walks forward, so entries taken in order are decoded once. Directories are
// passed over.
#pragma once

#include "lib/arc/Archive_Extractor.h"

struct archive;

class Libarchive_Extractor : public arc_t {
 public:
  ~Libarchive_Extractor() override;

  struct impl_t;

 protected:
  Libarchive_Extractor(const arc_kind* kind, int (*support_format)(archive*), bool pass_over_encrypted);

  arc_error open_reader() override;
  arc_error next_entry() override;
  arc_error rewind_entries() override;
  void close_archive() override;
  arc_pos_t tell_entry() const override;
  arc_error seek_entry(arc_pos_t pos) override;
  arc_error entry_data(const void** out) override;
  // Checks the data of entry `index` (the current one), decoded whole, where
  // libarchive does not; null when they are sound. A refused entry is
  // decoded again when asked again.
  virtual arc_error check_data(int index, const unsigned char* data, size_t size);

 private:
  int (*support_format_)(archive*);
  bool pass_over_encrypted_;
  impl_t* impl_ = nullptr;
  int index_ = 0;
};
