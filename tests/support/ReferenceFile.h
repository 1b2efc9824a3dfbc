// Output that people read, compared with a reference file kept beside the test.
#ifndef TESTS_SUPPORT_REFERENCEFILE_H
#define TESTS_SUPPORT_REFERENCEFILE_H

#include <string>

// The text of `path` (relative to the source tree), or a note that it is missing. With
// PS_UPDATE_REFERENCE=1 in the environment the file is first written from `actual`, so that
// a deliberate change of wording is one run and a diff to review.
std::string ReferenceText(const std::string& path, const std::string& actual);

// The whole text of the file at `path`; "" when it cannot be read.
std::string FileText(const std::string& path);

#endif
