// The sums of a run folder's template libraries.
//
// A run reads in full only the templates its element libraries name (see
// template_needs.h): the other blocks are passed over with their structure
// checked, not their lists and functions. That is sound only for a library
// a full read has already accepted. The preparation reads the run folder
// whole before it writes it, then records each template library's size and
// 64-bit FNV-1a hash; a run passes blocks over only while every template
// library is still the one recorded. The sum file is a record of a check
// already made: one missing, unreadable, malformed or out of date (a library
// edited by hand) is no error, the run then reads every library whole.
#ifndef TEMPLATE_SUMS_H
#define TEMPLATE_SUMS_H

#include <string>
#include <vector>

// The sum file, within a run folder's ".tvlaux".
extern const char* const TEMPLATE_SUMS_FILE;  // "templates.sum"

// The sum file's text for the libraries files (names within the folder
// aux), one line each: "<name> <size in bytes> <hash, 16 hex digits>".
std::string template_sums_text(const std::string& aux, const std::vector<std::string>& files);

// Whether aux's sum file holds, line for line, the sums of the seven
// template libraries a run reads (in its reading order) as they now are.
bool template_sums_match(const std::string& aux);

#endif
