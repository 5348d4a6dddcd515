/*
 * Defines the error texts and maps them to and from numeric codes. An error matches a row when it
 * begins with that row's text, so an error carrying details after "; " keeps its kind's code, and
 * a text of no known kind gets code 1.
 */
#include "lib/arc/arc_error.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

const char arc_err_generic[] = " operation failed";
const char arc_err_memory[] = " out of memory";
const char arc_err_caller[] = " internal usage bug";
const char arc_err_internal[] = " internal bug";
const char arc_err_limitation[] = " exceeded limitation";
const char arc_err_file_missing[] = " file not found";
const char arc_err_file_open[] = " couldn't open file";
const char arc_err_file_io[] = " read/write error";
const char arc_err_file_eof[] = " truncated file";
const char arc_err_file_type[] = " wrong file type";
const char arc_err_file_feature[] = " unsupported file feature";
const char arc_err_file_corrupt[] = " corrupt file";

namespace {

struct Error_Row {
  int code;
  const char* text;
};

// Lookups go through the rows in this order.
const Error_Row error_table[] = {
    {1, arc_err_generic},    {2, arc_err_memory},        {3, arc_err_caller},        {4, arc_err_internal},
    {5, arc_err_limitation}, {32, arc_err_file_missing}, {33, arc_err_file_open},    {35, arc_err_file_io},
    {37, arc_err_file_eof},  {48, arc_err_file_type},    {50, arc_err_file_feature}, {51, arc_err_file_corrupt},
    {-1, nullptr},
};

const Error_Row* row_beginning(arc_error err) {
  for (const Error_Row* row = error_table; row->text; ++row) {
    // A prefix match: " unsupported file feature; compression method" begins with
    // arc_err_file_feature's text and yields code 50.
    if (!std::strncmp(err, row->text, std::strlen(row->text))) return row;
  }
  return nullptr;
}

}  // namespace

const char* arc_error_text(arc_error err);

int arc_error_code(arc_error err) {
  if (!err) return 0;
  const Error_Row* row = row_beginning(err);
  return row ? row->code : 1;
}

arc_error arc_error_for_code(int code) {
  if (code == 0) return nullptr;
  for (const Error_Row* row = error_table; row->text; ++row) {
    if (row->code == code) return row->text;
  }
  return arc_err_generic;
}

const char* arc_error_details(arc_error err) {
  if (!err) return "";
  // An error of no known kind, such as a zlib message, is its own details, minus any leading
  // blank.
  if (!row_beginning(err)) return arc_error_text(err);
  const char* semicolon = std::strchr(err, ';');
  if (!semicolon) return "";
  ++semicolon;
  // For " unsupported file feature; compression method", the char after ';' is a blank and is
  // skipped, giving "compression method".
  return *semicolon ? semicolon + 1 : semicolon;
}

const char* arc_error_text(arc_error err) {
  if (!err) return "";
  return *err == ' ' ? err + 1 : err;
}

void arc_usage_failure(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: archive reader misused: %s\n", file, line, condition);
  std::abort();
}
