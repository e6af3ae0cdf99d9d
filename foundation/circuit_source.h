// Which circuit file a run folder was prepared from. torvel-prepare records
// it beside the copy .tvlaux/cct.in, so that a run refuses to write a result
// file or dump over that circuit file even after the user has edited it (the
// copy then no longer holds its bytes).
//
// The record holds the circuit's path relative to the run folder, the
// device and inode of the file read, the run folder's own path, and a check
// over those lines and the text read (the copy). A run trusts it only while
// the check holds (no hand edit, no other copy) and the path still leads to
// the file read: the run folder is where it was prepared, or the file there
// is the one read (the same file, or its text unchanged).
#ifndef CIRCUIT_SOURCE_H
#define CIRCUIT_SOURCE_H

#include <string>

// The record's name in .tvlaux/: "cct.from".
extern const char* const CIRCUIT_SOURCE_FILE;

// The record's text for circuit prepared into the run folder run, text
// being the circuit's text as read (the copy cct.in).
std::string circuit_source_text(const std::string& circuit, const std::string& run,
                                const std::string& text);

// What the record of the working directory (the run folder) says of a file
// a run would write.
struct circuit_record_verdict {
  bool names_it = false;  // name leads to the file the record names
  std::string distrust;   // why the record is not trusted ("" when it is)
};

// The verdict for name, relative to the working directory. names_it is
// false when the run folder holds no record or the file it names is gone
// (nothing of the user's would be lost).
circuit_record_verdict prepared_circuit_record(const char* name);

// The circuit's path, relative to the run folder, that the record of the
// working directory names; "" without a record.
std::string prepared_circuit_path();

#endif
