// Names of the IGL_ kind codes, as the diagnostic dumps print them.
#include <cstring>
#include <iostream>

#include "enum1.h"
#include "halt.h"

namespace {

// One row of the table. Each row carries its own code because the numbering has gaps (19, 39, 40
// and 53 to 60, among others), so a code cannot serve as an index: code 20 sits in row 19, counted
// from 0.
struct kind_name {
  int code;
  const char* name;
};

// Codes 87 and 88 have names but are deliberately absent: nothing prints them.
const kind_name kind_names[] = {
    {0, "IGL_CLEAR"},     {1, "IGL_NV"},        {2, "IGL_BEV"},          {3, "IGL_BEC"},
    {4, "IGL_EAUX"},      {5, "IGL_EBEP"},      {6, "IGL_VR"},           {7, "IGL_GAUX"},
    {8, "IGL_TMPR"},      {9, "IGL_PWR"},       {10, "IGL_TAUX"},        {11, "IGL_INDND"},
    {12, "IGL_INDBR"},    {13, "IGL_PWR_ELEC"}, {14, "IGL_DVAR"},        {15, "IGL_DSTATE"},
    {16, "IGL_LOCV"},     {17, "IGL_EAUXS"},    {18, "IGL_NDCUR"},       {20, "IGL_IPARME"},
    {21, "IGL_RPARME"},   {22, "IGL_IPARMT"},   {23, "IGL_RPARMT"},      {24, "IGL_IPARMG"},
    {25, "IGL_RPARMG"},   {26, "IGL_IPARMD"},   {27, "IGL_RPARMD"},      {28, "IGL_GLBLRPARM"},
    {29, "IGL_IPARMGME"}, {30, "IGL_RPARMGME"}, {31, "IGL_NV_AC"},       {32, "IGL_BEV_AC"},
    {33, "IGL_BEC_AC"},   {34, "IGL_EAUX_AC"},  {35, "IGL_PWR_ELEC_AC"}, {36, "IGL_VR_AC"},
    {37, "IGL_GAUX_AC"},  {38, "IGL_NDCUR_AC"}, {41, "IGL_ELECOV"},      {42, "IGL_DGTLOV"},
    {43, "IGL_GNRLOV"},   {44, "IGL_THRMOV"},   {45, "IGL_IPARMEBE"},    {46, "IGL_RPARMEBE"},
    {47, "IGL_IPARMTBE"}, {48, "IGL_RPARMTBE"}, {49, "IGL_IPARMGBE"},    {50, "IGL_RPARMGBE"},
    {51, "IGL_IPARMDBE"}, {52, "IGL_RPARMDBE"}, {61, "IGL_ELECOVAC"},    {62, "IGL_GNRLOVAC"},
    {63, "IGL_INDND_AC"}, {64, "IGL_INDBR_AC"}, {71, "IGL_XVR"},         {72, "IGL_IPARMXBE"},
    {73, "IGL_RPARMXBE"}, {74, "IGL_XAUX"},     {75, "IGL_IPARMX"},      {76, "IGL_RPARMX"},
    {77, "IGL_X"},        {78, "IGL_XVR_AC"},   {79, "IGL_XAUX_AC"},     {80, "IGL_XCUR"},
    {81, "IGL_XBEV"},     {82, "IGL_DCE"},      {83, "IGL_ECE"},         {84, "IGL_GCE"},
    {85, "IGL_XCE"},      {86, "IGL_GME"}};

}  // namespace

// Searches the table from its start and copies the matching name to out, so 12 gives IGL_INDBR.
// The length of out is not passed: the caller must provide at least 16 characters, since the
// longest name, IGL_PWR_ELEC_AC, takes 15 and its terminator one more.
void int_to_global_string(int i1, char* out) {
  for (const kind_name& k : kind_names) {
    if (k.code == i1) {
      std::strcpy(out, k.name);
      return;
    }
  }
  // Reached when no row holds i1, as for 19 or 87. Nothing has been written to out, and halt_run
  // does not return, so no caller goes on with an unset name.
  std::cout << "int_to_global_string: i1=" << i1 << " is not a valid option. Halting..." << '\n';
  halt_run();
}
