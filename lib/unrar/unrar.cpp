/*
 * Implements the unrar_ API over two readers: the header walker lists entries straight through the
 * caller's read function, and libunarr decodes them. An unrar_t holds the current file header
 * together with info that points into it. settle moves it to the next non-directory file, and
 * open, next, seek and rewind all go through settle. The first extraction reads the whole archive
 * into memory and opens libunarr over it; each extraction then finds the entry by its header
 * position and checks the output against its CRC-32.
 */
#include "lib/unrar/unrar.h"

#include <unarr.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "lib/unrar/rar_headers.h"

namespace {

const unsigned min_unp_ver = 13;
const unsigned max_unp_ver = 36;
// Entries larger than this are refused by unrar_check, and the archive copy held for decoding
// stops growing past it.
const uint64_t max_entry_size = 0x7FFFFFFF;
const size_t extract_chunk = 1 << 20;

}  // namespace

struct unrar_t {
  unrar_read_func read = nullptr;
  void* user_data = nullptr;
  Rar_Archive_Start start;
  // This is true from the start of a settle until it finds a file, and it stays true when the walk
  // finds none; every extraction checks it.
  bool done = true;
  Rar_File_Header file;
  unrar_info_t info = {};

  // The decoding library reads the archive from memory, taken at the first
  // extraction.
  std::vector<unsigned char> archive;
  ar_stream* stream = nullptr;
  ar_archive* decoder = nullptr;

  std::vector<unsigned char> contents;  // of the current entry, once extracted

  ~unrar_t() { close_decoder(); }

  void close_decoder() {
    if (decoder) ar_close_archive(decoder);
    if (stream) ar_close(stream);
    decoder = nullptr;
    stream = nullptr;
  }
};

namespace {

void set_current(unrar_t* rar) {
  const Rar_File_Header& f = rar->file;
  rar->info.pos = f.pos;
  // These point into rar->file's strings, so they stay valid only until the next settle overwrites
  // the header.
  rar->info.name = f.name.c_str();
  rar->info.name_w = f.wide_name.c_str();
  // Sizes above max_entry_size are clamped here; unrar_check reports them as unrar_err_huge.
  rar->info.size = static_cast<uint32_t>(std::min<uint64_t>(f.unp_size, max_entry_size));
  rar->info.dos_date = f.dos_time;
  rar->info.crc = f.crc;
  rar->info.is_crc32 = true;
}

// Settles on the next file at or after pos; folders are no entries.
unrar_err_t settle(unrar_t* rar, int64_t pos) {
  // The cached contents belong to the old entry, and done stays true unless a file is found, so a
  // failed walk leaves no current entry.
  rar->contents.clear();
  rar->done = true;
  while (true) {
    bool found = false;
    unrar_err_t err = find_rar_file(rar->read, rar->user_data, pos, &found, &rar->file);
    if (err || !found) return err;
    if (!rar->file.is_directory()) break;
    pos = rar->file.next_pos;
  }
  rar->done = false;
  set_current(rar);
  return unrar_ok;
}

unrar_err_t load_decoder(unrar_t* rar) {
  if (rar->decoder) return unrar_ok;
  std::vector<unsigned char>& bytes = rar->archive;
  bytes.clear();
  const int piece = 1 << 16;
  while (true) {
    size_t old = bytes.size();
    // The archive is read in 64 KiB pieces at absolute positions until a short read marks its end;
    // libunarr reads from memory, so the buffer holds the whole archive.
    if (old > max_entry_size) return unrar_err_huge;
    try {
      bytes.resize(old + piece);
    } catch (const std::bad_alloc&) {
      return unrar_err_memory;
    }
    int n = piece;
    unrar_err_t err = rar->read(rar->user_data, bytes.data() + old, &n, static_cast<int64_t>(old));
    if (err) return err;
    bytes.resize(old + n);
    if (n < piece) break;
  }
  // The stream points into rar->archive, which decoding does not resize while the decoder stays
  // open.
  rar->stream = ar_open_memory(bytes.data(), bytes.size());
  if (!rar->stream) return unrar_err_memory;
  rar->decoder = ar_open_rar_archive(rar->stream);
  if (!rar->decoder) {
    rar->close_decoder();
    return unrar_err_corrupt;
  }
  return unrar_ok;
}

// Decodes the current entry into out, growing it as the data comes so that
// a size field alone never decides how much memory is taken.
unrar_err_t decode(unrar_t* rar, std::vector<unsigned char>* grow, void* out, size_t size) {
  unrar_err_t err = load_decoder(rar);
  if (err) return err;
  if (!ar_parse_entry_at(rar->decoder, rar->file.pos)) return unrar_err_corrupt;
  // The decoder's size must match the size from our own header, so any disagreement between the
  // two readers is reported as corruption.
  if (ar_entry_get_size(rar->decoder) != size) return unrar_err_corrupt;
  uLong crc = crc32(0, nullptr, 0);
  // Output comes in 1 MiB chunks; with grow, the vector is enlarged only as far as decoded data
  // reaches, and each chunk is folded into the running CRC.
  for (size_t done = 0; done < size;) {
    size_t n = std::min(extract_chunk, size - done);
    unsigned char* dest;
    if (grow) {
      try {
        grow->resize(done + n);
      } catch (const std::bad_alloc&) {
        return unrar_err_memory;
      }
      dest = grow->data() + done;
    } else {
      dest = static_cast<unsigned char*>(out) + done;
    }
    if (!ar_entry_uncompress(rar->decoder, dest, n)) return unrar_err_corrupt;
    crc = crc32(crc, dest, static_cast<uInt>(n));
    done += n;
  }
  return crc == rar->file.crc ? unrar_ok : unrar_err_corrupt;
}

}  // namespace

unrar_err_t unrar_init() {
  get_crc_table();
  return unrar_ok;
}

unrar_err_t unrar_open(unrar_t** out, unrar_read_func read, void* user_data) {
  *out = nullptr;
  unrar_t* rar = new (std::nothrow) unrar_t;
  if (!rar) return unrar_err_memory;
  rar->read = read;
  rar->user_data = user_data;
  unrar_err_t err = read_rar_start(read, user_data, &rar->start);
  // Without readable headers there is nothing to list.
  if (!err && rar->start.headers_encrypted) err = unrar_err_encrypted;
  if (!err) err = settle(rar, rar->start.first_block);
  if (err) {
    delete rar;
    return err;
  }
  *out = rar;
  return unrar_ok;
}

bool unrar_done(const unrar_t* rar) { return rar->done; }

unrar_err_t unrar_next(unrar_t* rar) {
  // Once done, unrar_next stays done; otherwise the walk continues after the current file's packed
  // data.
  if (rar->done) return unrar_ok;
  return settle(rar, rar->file.next_pos);
}

unrar_err_t unrar_check(const unrar_t* rar) {
  const Rar_File_Header& f = rar->file;
  if (f.is_split()) return unrar_err_segmented;
  if (f.is_encrypted()) return unrar_err_encrypted;
  if (f.unp_ver < min_unp_ver) return unrar_err_old_algo;
  if (f.unp_ver > max_unp_ver) return unrar_err_new_algo;
  if (f.unp_size > max_entry_size) return unrar_err_huge;
  return unrar_ok;
}

const unrar_info_t* unrar_info(const unrar_t* rar) { return &rar->info; }

// When done, this is the position after the last file read; otherwise it is the current entry's
// header.
int64_t unrar_tell(const unrar_t* rar) { return rar->done ? rar->file.next_pos : rar->file.pos; }

unrar_err_t unrar_seek(unrar_t* rar, int64_t pos) { return settle(rar, pos); }

unrar_err_t unrar_rewind(unrar_t* rar) { return settle(rar, rar->start.first_block); }

unrar_err_t unrar_extract(unrar_t* rar, void* out, size_t size) {
  if (rar->done || size != rar->info.size) return unrar_err_arc_eof;
  return decode(rar, nullptr, out, size);
}

unrar_err_t unrar_extract_mem(unrar_t* rar, const void** out) {
  *out = nullptr;
  if (rar->done) return unrar_err_arc_eof;
  // The cached contents are reused when their size matches, except for empty entries, which are
  // decoded again each time so that their CRC is still checked.
  if (rar->contents.size() != rar->info.size || rar->info.size == 0) {
    rar->contents.clear();
    unrar_err_t err = decode(rar, &rar->contents, nullptr, rar->info.size);
    if (err) {
      rar->contents.clear();
      return err;
    }
  }
  // An empty entry still gets a non-null pointer.
  static const unsigned char empty[1] = {0};
  *out = rar->contents.empty() ? empty : rar->contents.data();
  return unrar_ok;
}

void unrar_close(unrar_t* rar) { delete rar; }
