/*
 * Drives libarchive over the extractor's File_Reader through read and seek callbacks. These store
 * the reader's own error in saved_err, so that error wins over libarchive's message. Opening walks
 * every header once into a list of File_Info. Entry positions index that list, and skipped entries
 * are stepped over. An entry's data is decoded whole into one buffer by a second handle that only
 * moves forward; it is reopened from the archive's start when an earlier entry is asked for.
 */
#include "lib/arc/Libarchive_Extractor.h"

#include <archive.h>
#include <archive_entry.h>
#include <locale.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

const int read_buf_size = 16 * 1024;
// The block grows in 1 MiB steps as data arrive, so a false size field costs at most one step
// beyond the bytes actually read.
const size_t extract_chunk = 1 << 20;

struct File_Info {
  std::string name;
  int64_t size;
  bool skipped;  // a directory, too large for a signed 32-bit size, or passed over
};

// libarchive turns the archive's UTF-16 names into the thread's multibyte
// text; under a UTF-8 locale no name is lost.
class Utf8_Locale {
 public:
  Utf8_Locale() {
    // Created once for the process; when the locale is not available, the thread's locale stays as
    // it was.
    static locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (utf8) old_ = uselocale(utf8);
  }
  ~Utf8_Locale() {
    // Restores the previous locale only if the constructor switched it.
    if (old_) uselocale(old_);
  }
  Utf8_Locale(const Utf8_Locale&) = delete;
  Utf8_Locale& operator=(const Utf8_Locale&) = delete;

 private:
  locale_t old_ = static_cast<locale_t>(0);
};

}  // namespace

struct Libarchive_Extractor::impl_t {
  File_Reader* in = nullptr;
  arc_error saved_err = nullptr;  // of the last failed stream operation
  int (*support_format)(archive*) = nullptr;
  bool pass_over_encrypted = false;
  std::vector<File_Info> files;
  archive* extract = nullptr;  // walks forward through the entries' data
  int extract_next = 0;        // index of the header it reads next
  int block_index = -1;        // the entry held in block
  std::vector<unsigned char> block;
  // Handed to libarchive by read; its contents stay valid only until the next callback.
  unsigned char read_buf[read_buf_size];

  ~impl_t() { close_extract(); }

  void close_extract() {
    if (extract) archive_read_free(extract);
    extract = nullptr;
    extract_next = 0;
  }

  static la_ssize_t read(archive*, void* data, const void** buffer) {
    impl_t& self = *static_cast<impl_t*>(data);
    int count = read_buf_size;
    // A reader failure is kept for error_of and reported to libarchive as fatal; a count of 0
    // tells libarchive the data ended.
    if ((self.saved_err = self.in->read_avail(self.read_buf, &count))) return ARCHIVE_FATAL;
    *buffer = self.read_buf;
    return count;
  }

  static la_int64_t seek(archive*, void* data, la_int64_t offset, int whence) {
    impl_t& self = *static_cast<impl_t*>(data);
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? self.in->tell() : self.in->size();
    // Offsets beyond ±INT_MAX and unknown whence values are refused as corrupt before any seek.
    if ((whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) || offset > INT_MAX ||
        offset < -int64_t(INT_MAX)) {
      self.saved_err = arc_err_file_corrupt;
      return ARCHIVE_FATAL;
    }
    if ((self.saved_err = self.in->seek(base + offset))) return ARCHIVE_FATAL;
    // libarchive expects the new absolute position back.
    return self.in->tell();
  }

  // A handle reading the archive from its start.
  arc_error open_handle(archive** out) {
    *out = nullptr;
    // The read callback reads from wherever the reader stands, so a new handle must start at
    // offset 0.
    ARC_RETURN_ERR(in->seek(0));
    archive* a = archive_read_new();
    if (!a) return arc_err_memory;
    support_format(a);
    archive_read_set_read_callback(a, read);
    archive_read_set_seek_callback(a, seek);
    archive_read_set_callback_data(a, this);
    // Cleared so that error_of after this open reports only failures of this handle.
    saved_err = nullptr;
    if (archive_read_open1(a) != ARCHIVE_OK) {
      arc_error err = error_of(a);
      archive_read_free(a);
      return err;
    }
    *out = a;
    return nullptr;
  }

  arc_error error_of(archive* a) {
    if (saved_err) return saved_err;
    if (archive_errno(a) == ENOMEM) return arc_err_memory;
    const char* text = archive_error_string(a);
    // The first letter is left off so that both "Encrypted" and "encryption"-style messages match.
    if (text && (std::strstr(text, "ncrypt") || std::strstr(text, "nsupported"))) {
      return arc_err_file_feature;
    }
    return arc_err_file_corrupt;
  }

  arc_error read_database() {
    files.clear();
    archive* a = nullptr;
    ARC_RETURN_ERR(open_handle(&a));
    arc_error err = nullptr;
    while (true) {
      archive_entry* entry = nullptr;
      int r = archive_read_next_header(a, &entry);
      if (r == ARCHIVE_EOF) break;
      // A header that cannot be read ends the listing with an error, which fails the open.
      if (r != ARCHIVE_OK && r != ARCHIVE_WARN) {
        err = error_of(a);
        break;
      }
      const char* name = archive_entry_pathname_utf8(entry);
      if (!name) name = archive_entry_pathname(entry);
      // An entry with no recorded size counts as 0 bytes.
      int64_t size = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
      // For example, a 3 GB entry exceeds INT_MAX and is listed but marked skipped, so it never
      // becomes current.
      bool skipped = archive_entry_filetype(entry) == AE_IFDIR || size < 0 || size > INT_MAX ||
                     (pass_over_encrypted && archive_entry_is_encrypted(entry));
      try {
        files.push_back({name ? name : "", size, skipped});
      } catch (const std::bad_alloc&) {
        err = arc_err_memory;
        break;
      }
    }
    archive_read_free(a);
    return err;
  }

  // Decodes entry `index` into block, growing it as the data comes so that
  // the size field alone never decides how much memory is taken.
  arc_error decode(int index) {
    // The entry already held is returned without decoding again.
    if (block_index == index) return nullptr;
    // Invalidated first so that a failed decode never leaves an older entry's data looking
    // current.
    block_index = -1;
    block.clear();
    // For example, with extract_next 5 and index 2, the handle is reopened and headers 0 to 2 are
    // read again.
    if (!extract || extract_next > index) {
      close_extract();
      ARC_RETURN_ERR(open_handle(&extract));
    }
    saved_err = nullptr;
    // Headers before `index` are read without their data; afterwards extract_next equals index +
    // 1.
    while (extract_next <= index) {
      archive_entry* entry = nullptr;
      int r = archive_read_next_header(extract, &entry);
      if (r != ARCHIVE_OK && r != ARCHIVE_WARN) {
        // Running out of headers before the listed index counts as corruption.
        arc_error err = r == ARCHIVE_EOF ? arc_err_file_corrupt : error_of(extract);
        close_extract();
        return err;
      }
      ++extract_next;
    }
    // Listed sizes of entries that are not skipped fit in an int.
    const size_t size = static_cast<size_t>(files[index].size);
    for (size_t done = 0; done < size;) {
      size_t n = std::min(extract_chunk, size - done);
      try {
        block.resize(done + n);
      } catch (const std::bad_alloc&) {
        close_extract();
        return arc_err_memory;
      }
      la_ssize_t got = archive_read_data(extract, block.data() + done, n);
      // A return of 0 before the listed size is reached means the data are shorter than the header
      // says.
      if (got <= 0) {
        arc_error err = got < 0 ? error_of(extract) : arc_err_file_corrupt;
        close_extract();
        return err;
      }
      done += static_cast<size_t>(got);
    }
    // The entry's CRC is checked when its data ends: read past the end.
    unsigned char extra;
    // Any byte beyond the listed size, or a failure at the end check, refuses the entry and drops
    // the handle.
    if (archive_read_data(extract, &extra, 1) != 0) {
      arc_error err = error_of(extract);
      close_extract();
      return err;
    }
    // Recorded only after the whole entry was read and its end checked.
    block_index = index;
    return nullptr;
  }
};

Libarchive_Extractor::Libarchive_Extractor(const arc_kind* kind, int (*support_format)(archive*),
                                           bool pass_over_encrypted)
    : arc_t(kind), support_format_(support_format), pass_over_encrypted_(pass_over_encrypted) {}

Libarchive_Extractor::~Libarchive_Extractor() { close(); }

arc_error Libarchive_Extractor::open_reader() {
  if (!impl_) {
    // A fresh impl_t is made after close_archive has deleted the previous one.
    impl_ = new (std::nothrow) impl_t;
    if (!impl_) return arc_err_memory;
  }
  impl_->in = &reader();
  impl_->support_format = support_format_;
  impl_->pass_over_encrypted = pass_over_encrypted_;
  // Names are converted during the listing, so the UTF-8 locale must be in force for it.
  Utf8_Locale utf8;
  ARC_RETURN_ERR(impl_->read_database());
  // Lands on the first entry that is not skipped, or at the end.
  return seek_entry(0);
}

arc_error Libarchive_Extractor::seek_entry(arc_pos_t pos) {
  // pos may equal the entry count, which means the end.
  ARC_REQUIRE(0 <= pos && pos <= static_cast<arc_pos_t>(impl_->files.size()));
  // Set one before pos so that next_entry's increment lands on pos, or on the next entry not
  // skipped.
  index_ = static_cast<int>(pos) - 1;
  return next_entry();
}

arc_error Libarchive_Extractor::rewind_entries() { return seek_entry(0); }

arc_error Libarchive_Extractor::next_entry() {
  const int count = static_cast<int>(impl_->files.size());
  do {
    ++index_;
  } while (index_ < count && impl_->files[index_].skipped);
  if (index_ >= count) {
    // Clamped so that tell_entry at the end always gives the count.
    index_ = count;
    return nullptr;
  }
  const File_Info& file = impl_->files[index_];
  set_name(file.name.c_str());
  set_info(static_cast<int>(file.size));
  return nullptr;
}

arc_pos_t Libarchive_Extractor::tell_entry() const { return index_; }

void Libarchive_Extractor::close_archive() {
  // Deleting impl also frees the decoding handle and the block.
  delete impl_;
  impl_ = nullptr;
  index_ = 0;
}

// By default every decoded entry is accepted.
arc_error Libarchive_Extractor::check_data(int, const unsigned char*, size_t) { return nullptr; }

arc_error Libarchive_Extractor::entry_data(const void** out) {
  // Decoding reads headers again, so it runs under the same locale as the listing.
  Utf8_Locale utf8;
  // Taken before decode so that only freshly decoded data are checked.
  const bool decoded = impl_->block_index == index_;
  ARC_RETURN_ERR(impl_->decode(index_));
  if (!decoded) {
    if (arc_error err = check_data(index_, impl_->block.data(), impl_->block.size())) {
      // Forgets the block, so the next request decodes and checks the entry again instead of
      // returning refused data.
      impl_->block_index = -1;
      return err;
    }
  }
  // An empty entry still gets a valid, non-null pointer.
  static const unsigned char empty[1] = {0};
  *out = impl_->block.empty() ? empty : impl_->block.data();
  return nullptr;
}
