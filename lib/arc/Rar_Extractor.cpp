#include "lib/arc/Rar_Extractor.h"

#include <archive.h>

#include <cstring>
#include <new>

#include "lib/arc/arc.h"

namespace {

const char err_encrypted[] = " unsupported file feature; RAR encryption not supported";
const char err_segmented[] = " unsupported file feature; RAR segmentation not supported";
const char err_huge[] = " unsupported file feature; Huge RAR files not supported";
const char err_old_algo[] = " unsupported file feature; Old RAR compression not supported";
const char err_new_algo[] = " unsupported file feature; RAR uses unknown newer compression";
const char err_generic[] = " internal bug; RAR archive";

const unsigned char rar5_signature[8] = {'R', 'a', 'r', '!', 0x1A, 0x07, 0x01, 0x00};

unrar_err_t rar_read(void* data, void* out, int* count, int64_t pos) {
  Rar_Extractor::read_state_t& state = *static_cast<Rar_Extractor::read_state_t*>(data);
  if (pos != state.pos) {
    if ((state.err = state.in->seek(pos))) return unrar_next_err;
    state.pos = pos;
  }
  if ((state.err = state.in->read_avail(out, count))) return unrar_next_err;
  state.pos += *count;
  return unrar_ok;
}

}  // namespace

// RAR 5 entries that are encrypted are passed over like RAR 4 ones.
Rar_Extractor::Rar_Extractor() : Libarchive_Extractor(&arc_rar_kind, archive_read_support_format_rar5, true) {}

Rar_Extractor::~Rar_Extractor() { close(); }

arc_t* Rar_Extractor::create() { return new (std::nothrow) Rar_Extractor; }

arc_error Rar_Extractor::convert_err(unrar_err_t err) {
  arc_error reader_err = reader_.err;
  reader_.err = nullptr;
  switch (err) {
    case unrar_ok: return nullptr;
    case unrar_err_memory: return arc_err_memory;
    case unrar_err_open: return arc_err_file_open;
    case unrar_err_not_arc: return arc_err_file_type;
    case unrar_err_corrupt: return arc_err_file_corrupt;
    case unrar_err_io: return arc_err_file_io;
    case unrar_err_arc_eof: return arc_err_internal;
    case unrar_err_encrypted: return err_encrypted;
    case unrar_err_segmented: return err_segmented;
    case unrar_err_huge: return err_huge;
    case unrar_err_old_algo: return err_old_algo;
    case unrar_err_new_algo: return err_new_algo;
  }
  return reader_err ? reader_err : err_generic;
}

arc_error Rar_Extractor::open_reader() {
  reader_ = {nullptr, 0, &reader()};
  unsigned char head[sizeof rar5_signature];
  int count = sizeof head;
  ARC_RETURN_ERR(reader().seek(0));
  ARC_RETURN_ERR(reader().read_avail(head, &count));
  rar5_ = count == sizeof head && !std::memcmp(head, rar5_signature, sizeof head);
  if (rar5_) {
    ARC_RETURN_ERR(Libarchive_Extractor::open_reader());
    // Headers libarchive took but this walk cannot follow: the members before
    // them are checked, the ones from there on are refused (check_data).
    rar5_walk_err_ = read_rar5_sums(reader(), &rar5_sums_);
    return nullptr;
  }
  ARC_RETURN_ERR(reader().seek(0));
  ARC_RETURN_ERR(convert_err(unrar_open(&unrar_, rar_read, &reader_)));
  return skip_unextractables();
}

// Encrypted, split, too old or too new entries never become current.
arc_error Rar_Extractor::skip_unextractables() {
  while (!unrar_done(unrar_) && unrar_check(unrar_) != unrar_ok) {
    ARC_RETURN_ERR(convert_err(unrar_next(unrar_)));
  }
  if (unrar_done(unrar_)) return nullptr;
  const unrar_info_t* info = unrar_info(unrar_);
  set_name(info->name, *info->name_w ? info->name_w : nullptr);
  set_info(static_cast<int>(info->size), info->dos_date, info->is_crc32 ? info->crc : 0);
  return nullptr;
}

arc_error Rar_Extractor::next_entry() {
  if (rar5_) return Libarchive_Extractor::next_entry();
  ARC_RETURN_ERR(convert_err(unrar_next(unrar_)));
  return skip_unextractables();
}

arc_error Rar_Extractor::rewind_entries() {
  if (rar5_) return Libarchive_Extractor::rewind_entries();
  ARC_RETURN_ERR(convert_err(unrar_rewind(unrar_)));
  return skip_unextractables();
}

arc_error Rar_Extractor::seek_entry(arc_pos_t pos) {
  if (rar5_) return Libarchive_Extractor::seek_entry(pos);
  ARC_RETURN_ERR(convert_err(unrar_seek(unrar_, pos)));
  return skip_unextractables();
}

arc_pos_t Rar_Extractor::tell_entry() const { return rar5_ ? Libarchive_Extractor::tell_entry() : unrar_tell(unrar_); }

void Rar_Extractor::close_archive() {
  Libarchive_Extractor::close_archive();
  rar5_ = false;
  rar5_sums_.clear();
  rar5_walk_err_ = nullptr;
  unrar_close(unrar_);
  unrar_ = nullptr;
  reader_ = {nullptr, 0, nullptr};
}

arc_error Rar_Extractor::entry_data(const void** out) {
  if (rar5_) return Libarchive_Extractor::entry_data(out);
  return convert_err(unrar_extract_mem(unrar_, out));
}

arc_error Rar_Extractor::extract_bytes(void* out, int n) {
  ARC_REQUIRE(stat_called());
  if (!rar5_ && n == size()) return convert_err(unrar_extract(unrar_, out, n));
  return arc_t::extract_bytes(out, n);
}

// libarchive checks what it decompresses; a stored member only here. The
// entries are the file headers in order (libarchive lists each one), so an
// entry's header is the walk's record of the same index, which its size
// confirms. An entry the walk did not reach (refused with what stopped it),
// or whose record disagrees, may be a stored member no one checks.
arc_error Rar_Extractor::check_data(int index, const unsigned char* data, size_t size) {
  if (index < 0 || static_cast<size_t>(index) >= rar5_sums_.size())
    return rar5_walk_err_ ? rar5_walk_err_ : arc_err_file_corrupt;
  const Rar5_Member_Sum& sum = rar5_sums_[index];
  if (!sum.stored) return nullptr;
  if (sum.size != int64_t(size)) return arc_err_file_corrupt;
  return check_rar5_sum(sum, data, size);
}
