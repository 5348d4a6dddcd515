// The extractor of RAR archives: RAR 4 through the RAR decoder adapter,
// RAR 5 through libarchive.
#pragma once

#include <cstdint>
#include <vector>

#include "lib/arc/Libarchive_Extractor.h"
#include "lib/arc/Rar5_Checksums.h"
#include "lib/unrar/unrar.h"

class Rar_Extractor : public Libarchive_Extractor {
 public:
  Rar_Extractor();
  ~Rar_Extractor() override;
  static arc_t* create();

  struct read_state_t {
    arc_error err;
    int64_t pos;
    File_Reader* in;
  };

 protected:
  arc_error open_reader() override;
  arc_error next_entry() override;
  arc_error rewind_entries() override;
  void close_archive() override;
  arc_pos_t tell_entry() const override;
  arc_error seek_entry(arc_pos_t pos) override;
  arc_error entry_data(const void** out) override;
  arc_error extract_bytes(void* out, int n) override;
  arc_error check_data(int index, const unsigned char* data, size_t size) override;

 private:
  arc_error convert_err(unrar_err_t err);
  arc_error skip_unextractables();

  bool rar5_ = false;
  std::vector<Rar5_Member_Sum> rar5_sums_;  // one for each file header the walk reached
  arc_error rar5_walk_err_ = nullptr;       // what stopped the walk short
  unrar_t* unrar_ = nullptr;
  read_state_t reader_ = {nullptr, 0, nullptr};
};
