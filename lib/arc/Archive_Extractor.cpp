/*
 * Supplies the shared walk over archive entries, which each archive kind's extractor shapes
 * through virtual hooks. open stores the path and calls open_path or open_reader. next, rewind and
 * seek_arc clear the current entry before calling next_entry, rewind_entries or seek_entry, and
 * stat fills size, date and CRC once per entry. Entry bytes are served as a Data_Reader: read_raw
 * copies from the whole-entry buffer once data() has loaded it, and otherwise calls extract_bytes.
 * The base entry_data and extract_bytes are each written in terms of the other.
 */
#include "lib/arc/Archive_Extractor.h"

#include <cstring>
#include <new>

namespace {

// Where an empty entry's contents point, so that success never hands out null.
const unsigned char empty_contents[1] = {0};

}  // namespace

// Starts from the closed state. close_all leaves entry_limit_ alone, so a limit set once holds
// across opens.
arc_t::arc_t(const arc_kind* kind) : kind_(kind) { close_all(); }

arc_t::~arc_t() {
  delete own_file_;
  own_file_ = nullptr;
}

// Helpers for extractors

void arc_t::set_name(const char* name, const char16_t* wide_name) {
  name_ = name;
  wide_name_ = wide_name;
  // An entry counts as present once a name is set: done_ turns false here and stays so until the
  // entry is cleared.
  done_ = false;
}

void arc_t::set_info(int size, uint32_t date, uint32_t crc) {
  ARC_REQUIRE(size >= 0);
  size_ = size;
  // An all-ones date is kept as 0. set_remain lets the stream read the whole entry from its start.
  date_ = date == 0xFFFFFFFFu ? 0 : date;
  crc_ = crc;
  set_remain(size);
}

arc_error arc_t::open_own_file(bool unbuffered) {
  // An existing reader, the caller's or one opened earlier, is reused, so repeated calls open the
  // file once.
  if (reader_) return nullptr;
  Std_File_Reader* file = new (std::nothrow) Std_File_Reader;
  if (!file) return arc_err_memory;
  arc_error err = file->open(path());
  if (err) {
    delete file;
    return err;
  }
  if (unbuffered) file->make_unbuffered();
  reader_ = file;
  // own_file_ is what close_all and the destructor delete. A reader passed to open by the caller
  // is only dropped from reader_, never deleted.
  own_file_ = file;
  return nullptr;
}

void arc_t::clear_entry_state() {
  name_ = nullptr;
  wide_name_ = nullptr;
  done_ = true;
  stat_called_ = false;
  data_ = nullptr;
  size_ = 0;
  date_ = 0;
  crc_ = 0;
  set_remain(0);
  own_data_.clear();
  clear_entry();
}

void arc_t::close_all() {
  delete own_file_;
  own_file_ = nullptr;
  tell_ = 0;
  reader_ = nullptr;
  opened_ = false;
  path_.clear();
  clear_entry_state();
}

arc_error arc_t::store_path(const char* path) {
  if (!path) path = "";
  size_t n = std::strlen(path) + 1;
  ARC_RETURN_ERR(path_.resize(n));
  std::memcpy(path_.begin(), path, n);
  return nullptr;
}

// Operations behind the flat interface

arc_error arc_t::open(const char* path) {
  // Any archive already open is closed first, and a failed open closes again so no partial state
  // remains.
  close();
  ARC_RETURN_ERR(store_path(path));
  arc_error err = open_path();
  if (err) {
    close();
    return err;
  }
  opened_ = true;
  return nullptr;
}

arc_error arc_t::open(File_Reader* in, const char* path) {
  close();
  ARC_RETURN_ERR(store_path(path));
  // The caller's reader is put back at its start before the extractor reads from it.
  ARC_RETURN_ERR(in->seek(0));
  reader_ = in;
  arc_error err = open_reader();
  if (err) {
    close();
    return err;
  }
  opened_ = true;
  return nullptr;
}

void arc_t::close() {
  close_archive();
  close_all();
}

arc_error arc_t::next() {
  ARC_REQUIRE(!done());
  return step();
}

arc_error arc_t::step() {
  // tell_ counts steps since the last rewind, so after a rewind the first entry has index 0. It
  // rises even when next_entry fails.
  ++tell_;
  clear_entry_state();
  arc_error err = next_entry();
  if (err) clear_entry_state();
  return err;
}

arc_error arc_t::rewind() {
  ARC_REQUIRE(is_open());
  tell_ = 0;
  clear_entry_state();
  arc_error err = rewind_entries();
  if (err) clear_entry_state();
  return err;
}

arc_error arc_t::stat() {
  ARC_REQUIRE(!done());
  // stat_entry runs at most once per entry. A failure leaves stat_called_ false, so the next call
  // tries again.
  if (stat_called_) return nullptr;
  ARC_RETURN_ERR(stat_entry());
  stat_called_ = true;
  return nullptr;
}

int arc_t::size() const {
  ARC_REQUIRE(stat_called_);
  return size_;
}

uint32_t arc_t::dos_date() const {
  ARC_REQUIRE(stat_called_);
  return date_;
}

uint32_t arc_t::crc32() const {
  ARC_REQUIRE(stat_called_);
  return crc_;
}

arc_pos_t arc_t::tell_arc() const {
  ARC_REQUIRE(is_open());
  arc_pos_t pos = tell_entry();
  ARC_REQUIRE(pos >= 0);
  // Entry indices start at 0 but positions at 1, keeping 0 free. seek_arc subtracts the one again.
  return pos + 1;
}

arc_error arc_t::seek_arc(arc_pos_t pos) {
  ARC_REQUIRE(is_open());
  ARC_REQUIRE(pos != 0);
  clear_entry_state();
  arc_error err = seek_entry(pos - 1);
  if (err) clear_entry_state();
  return err;
}

arc_error arc_t::data(const void** out) {
  ARC_REQUIRE(!done());
  *out = nullptr;
  if (!data_) {
    // pos keeps how far the stream had read, so after the whole entry is loaded the same count
    // stays read. For example, size 100 with 30 read ends with remain 70 and tell() 30.
    int pos = tell();
    ARC_RETURN_ERR(stat());
    if (tell() != 0) {
      // Part of the entry was read through the extractor's stream: take the
      // entry again from its start.
      ARC_RETURN_ERR(seek_arc(tell_arc()));
      ARC_RETURN_ERR(stat());
    }
    const void* contents = nullptr;
    ARC_RETURN_ERR(entry_data(&contents));
    data_ = static_cast<const unsigned char*>(contents);
    set_remain(size_ - pos);
  }
  *out = data_;
  return nullptr;
}

arc_error arc_t::read_raw(void* out, int n) {
  if (data_) {
    // Once the entry is in memory, stream reads copy from it at tell(), which read() has already
    // checked against remain.
    std::memcpy(out, data_ + tell(), n);
    return nullptr;
  }
  return extract_bytes(out, n);
}

// Base versions of the virtual operations

arc_error arc_t::open_path() {
  ARC_RETURN_ERR(open_own_file());
  return open_reader();
}

arc_error arc_t::open_reader() { return nullptr; }
arc_error arc_t::next_entry() { return nullptr; }
arc_error arc_t::rewind_entries() { return nullptr; }
void arc_t::close_archive() {}
void arc_t::clear_entry() {}
arc_error arc_t::stat_entry() { return nullptr; }
arc_pos_t arc_t::tell_entry() const { return tell_; }

arc_error arc_t::seek_entry(arc_pos_t index) {
  // Even at the same index the walk restarts, because seek_arc has already cleared that entry.
  // From a later index, rewinding is the only way back.
  if (tell_ >= index) ARC_RETURN_ERR(rewind());
  // seek_arc has cleared the entry, but the extractor still stands at entry
  // tell_, so stepping on from there is sound.
  while (tell_ != index) {
    ARC_RETURN_ERR(step());
    // Reaching the end before the index breaks a requirement. For example, index 2 after a rewind
    // takes two steps.
    ARC_REQUIRE(!done() || tell_ == index);
  }
  return nullptr;
}

arc_error arc_t::entry_data(const void** out) {
  ARC_REQUIRE(stat_called_);
  ARC_RETURN_ERR(own_data_.resize(size_));
  // An empty entry points at a static byte so success never yields null. resize(0) has already
  // freed own_data_.
  if (size_ == 0) {
    *out = empty_contents;
    return nullptr;
  }
  arc_error err = extract_bytes(own_data_.begin(), size_);
  if (err) {
    // On failure the partial buffer is dropped, so no half-filled contents stand for the entry.
    own_data_.clear();
    return err;
  }
  *out = own_data_.begin();
  return nullptr;
}

arc_error arc_t::extract_bytes(void* out, int n) {
  const void* contents = nullptr;
  ARC_RETURN_ERR(data(&contents));
  // The base version loads the whole entry through data() and copies from the stream's current
  // place.
  std::memcpy(out, static_cast<const unsigned char*>(contents) + tell(), n);
  return nullptr;
}
