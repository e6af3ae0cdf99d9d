// The table of periodic sources against the shipped template libraries:
// every template with a keyword that reads like a period or a frequency is
// either in the table or listed as setting no period of time, and every
// row names a template and keywords the library has.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "source_periods.h"

namespace source_periods_test_file {

namespace {

struct library_template {
  std::set<std::string> reals, integers;
};

// lib -> template name -> its parameter names.
typedef std::map<char, std::map<std::string, library_template>> libraries;

std::vector<std::string> keywords(const std::string& list) {
  std::vector<std::string> out;
  std::istringstream in(list);
  std::string w;
  while (in >> w) out.push_back(w.substr(0, w.find('=')));
  return out;
}

// The blocks of one library file: "<lib>be name=X ..." opens a template,
// "iparms:" and "rparms:" lines (and their "+" continuations) give its
// parameters.
void read_library(char lib, libraries& all) {
  const std::string path = std::string(TORVEL_SOURCE_DIR) + "/library/" + lib + "bes.aux";
  std::ifstream in(path);
  ASSERT_TRUE(in) << path;
  const std::string open = std::string(1, lib) + "be name=";
  library_template* t = nullptr;
  std::set<std::string>* list = nullptr;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(open, 0) == 0) {
      const std::string name = line.substr(open.size(), line.find(' ', open.size()) - open.size());
      t = &all[lib][name];
      list = nullptr;
    } else if (t != nullptr && line.rfind("rparms:", 0) == 0) {
      list = &t->reals;
    } else if (t != nullptr && line.rfind("iparms:", 0) == 0) {
      list = &t->integers;
    } else if (list == nullptr || line.rfind("+", 0) != 0) {
      list = nullptr;
      continue;
    }
    if (list == nullptr) continue;
    for (const std::string& w : keywords(line.substr(line.find_first_of(":+") + 1)))
      list->insert(w);
  }
}

const libraries& shipped() {
  static const libraries all = [] {
    libraries l;
    for (char lib : {'e', 'g', 'x', 'd'}) read_library(lib, l);
    return l;
  }();
  return all;
}

// f, T, fs, f0 .. f9, f_..., freq..., and any word with "period" in it.
bool reads_like_a_period(const std::string& w) {
  static const std::regex r("f|T|fs|f[0-9]+|f_.*|freq.*|.*period.*");
  return std::regex_match(w, r);
}

TEST(SourcePeriods, TheLibraryIsReadWhole) {
  const libraries& l = shipped();
  for (char lib : {'e', 'g', 'x', 'd'}) EXPECT_GT(l.at(lib).size(), 20u) << lib;
  // A template's continued parameter lines are read too.
  EXPECT_EQ(l.at('g').at("pwm20_2").reals.count("f"), 1u);
  EXPECT_EQ(l.at('d').at("clock1").reals.count("t_phase0_b"), 1u);
}

TEST(SourcePeriods, EveryTemplateWithAPeriodKeywordIsInTheTableOrListedAsNotPeriodic) {
  std::set<std::pair<char, std::string>> known;
  for (const period_rule& p : period_rules()) known.insert({p.lib, p.tmpl});
  for (const not_periodic& n : not_periodic_templates()) {
    EXPECT_EQ(known.count({n.lib, n.tmpl}), 0u) << n.lib << " " << n.tmpl << " is in both lists";
    known.insert({n.lib, n.tmpl});
  }
  for (const auto& [lib, templates] : shipped())
    for (const auto& [name, t] : templates)
      for (const std::set<std::string>* words : {&t.reals, &t.integers})
        for (const std::string& w : *words) {
          if (!reads_like_a_period(w)) continue;
          EXPECT_EQ(known.count({lib, name}), 1u)
              << lib << " " << name << " has " << w
              << ": add it to the period table or to the templates that set no period";
        }
}

TEST(SourcePeriods, EveryRowNamesTemplatesAndKeywordsOfTheLibrary) {
  for (const not_periodic& n : not_periodic_templates())
    EXPECT_EQ(shipped().at(n.lib).count(n.tmpl), 1u) << n.lib << " " << n.tmpl;
  for (const period_rule& p : period_rules()) {
    SCOPED_TRACE(std::string(1, p.lib) + " " + p.tmpl);
    const auto found = shipped().at(p.lib).find(p.tmpl);
    ASSERT_NE(found, shipped().at(p.lib).end());
    const library_template& t = found->second;
    switch (p.from) {
      case period_from::last_point:
        EXPECT_EQ(t.integers.count(p.a), 1u) << p.a;
        break;
      case period_from::flagged:
        EXPECT_EQ(t.integers.count("flag_frequency"), 1u);
        EXPECT_EQ(t.reals.count(p.a), 1u) << p.a;
        EXPECT_EQ(t.reals.count(p.b), 1u) << p.b;
        break;
      case period_from::sum:
        EXPECT_EQ(t.reals.count(p.b), 1u) << p.b;
        EXPECT_EQ(t.reals.count(p.a), 1u) << p.a;
        break;
      case period_from::frequency:
      case period_from::period:
        EXPECT_EQ(t.reals.count(p.a), 1u) << p.a;
        EXPECT_EQ(p.b, nullptr);
        break;
    }
  }
}

}  // namespace

}  // namespace source_periods_test_file
