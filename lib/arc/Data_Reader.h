// Sequential readers through which the archive reader reads every byte. A
// reader knows how many bytes are left and reads exactly what is asked or
// fails; a file reader also knows its total size and can seek.
#pragma once

#include <cstdint>
#include <cstdio>

#include "lib/arc/arc_error.h"

class Data_Reader {
 public:
  Data_Reader() = default;
  Data_Reader(const Data_Reader&) = delete;
  Data_Reader& operator=(const Data_Reader&) = delete;
  virtual ~Data_Reader() = default;

  // Exactly n bytes, or " truncated file" without reading when fewer remain.
  arc_error read(void* out, int n);
  // The smaller of *n and remain(); *n becomes the count read.
  arc_error read_avail(void* out, int* n);
  arc_error read_avail(void* out, long* n);
  arc_error skip(int n);
  int remain() const { return remain_; }

 protected:
  void set_remain(int n);
  virtual arc_error read_raw(void* out, int n);
  virtual arc_error skip_bytes(int n);

 private:
  int remain_ = 0;
};

class File_Reader : public Data_Reader {
 public:
  int size() const { return size_; }
  int tell() const { return size_ - remain(); }
  // Negative positions come from damaged archives: " corrupt file".
  arc_error seek(int64_t pos);

 protected:
  void set_size(int n);
  arc_error skip_bytes(int n) override;
  virtual arc_error seek_to(int pos);

 private:
  int size_ = 0;
};

class Std_File_Reader : public File_Reader {
 public:
  ~Std_File_Reader() override;
  arc_error open(const char* path);
  void make_unbuffered();
  void close();

 protected:
  arc_error read_raw(void* out, int n) override;
  arc_error seek_to(int pos) override;

 private:
  FILE* file_ = nullptr;
};

// The first n bytes of another reader.
class Subset_Reader : public Data_Reader {
 public:
  Subset_Reader(Data_Reader* in, int n);

 protected:
  arc_error read_raw(void* out, int n) override;

 private:
  Data_Reader* in_;
};

// A block already read, then the rest of another reader.
class Remaining_Reader : public Data_Reader {
 public:
  Remaining_Reader(const void* head, int head_size, Data_Reader* in);

 protected:
  arc_error read_raw(void* out, int n) override;

 private:
  const unsigned char* head_;
  int head_left_;
  Data_Reader* in_;
};

class Mem_File_Reader : public File_Reader {
 public:
  Mem_File_Reader(const void* data, long size);

 protected:
  arc_error read_raw(void* out, int n) override;
  arc_error seek_to(int pos) override;

 private:
  const unsigned char* data_;
};

class Callback_Reader : public Data_Reader {
 public:
  typedef arc_error (*callback_t)(void* user_data, void* out, int count);
  Callback_Reader(callback_t callback, long size, void* user_data);

 protected:
  arc_error read_raw(void* out, int n) override;

 private:
  callback_t callback_;
  void* user_data_;
};

class Callback_File_Reader : public File_Reader {
 public:
  typedef arc_error (*callback_t)(void* user_data, void* out, int count, int pos);
  Callback_File_Reader(callback_t callback, long size, void* user_data);

 protected:
  arc_error read_raw(void* out, int n) override;
  arc_error seek_to(int pos) override;

 private:
  callback_t callback_;
  void* user_data_;
};
