// Error values of the archive reader: null for success, otherwise a fixed,
// statically stored text that begins with a blank, with optional details
// after "; ". The reader never throws; every failing operation returns one.
#pragma once

typedef const char* arc_error;

extern const char arc_err_generic[];       // " operation failed"
extern const char arc_err_memory[];        // " out of memory"
extern const char arc_err_caller[];        // " internal usage bug"
extern const char arc_err_internal[];      // " internal bug"
extern const char arc_err_limitation[];    // " exceeded limitation"
extern const char arc_err_file_missing[];  // " file not found"
extern const char arc_err_file_open[];     // " couldn't open file"
extern const char arc_err_file_io[];       // " read/write error"
extern const char arc_err_file_eof[];      // " truncated file"
extern const char arc_err_file_type[];     // " wrong file type"
extern const char arc_err_file_feature[];  // " unsupported file feature"
extern const char arc_err_file_corrupt[];  // " corrupt file"

// Numeric code of an error (0 for null, 1 for a text of no known kind).
int arc_error_code(arc_error err);
// The error for a code (null for 0, " operation failed" for unknown codes).
arc_error arc_error_for_code(int code);
// The details after "; " (empty when there are none).
const char* arc_error_details(arc_error err);
// The text without its leading blank (empty for null).
const char* arc_error_text(arc_error err);

// Stops the program when a caller breaks one of the reader's preconditions.
// File contents never reach these checks.
[[noreturn]] void arc_usage_failure(const char* condition, const char* file, int line);
#define ARC_REQUIRE(cond) ((cond) ? (void)0 : arc_usage_failure(#cond, __FILE__, __LINE__))

#define ARC_RETURN_ERR(expr)       \
  do {                             \
    arc_error arc_err_ = (expr);   \
    if (arc_err_) return arc_err_; \
  } while (0)
