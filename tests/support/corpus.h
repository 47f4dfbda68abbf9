#pragma once
// The public picture corpus beside the checkout. Tests that need it skip, saying so, when
// it is absent (a user's own machine).
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// The corpus folder, or an empty path when it is absent.
std::filesystem::path CorpusRoot();

// A suite's folder inside the corpus, or an empty path when absent.
std::filesystem::path CorpusDir(const std::string& suite);

// Every regular file under `dir` whose extension (lower-cased, with the dot) is one of
// `extensions`, sorted by path.
std::vector<std::filesystem::path> FilesWithExtensions(const std::filesystem::path& dir,
                                                       const std::vector<std::string>& extensions);

std::vector<unsigned char> ReadWholeFile(const std::filesystem::path& path);

}  // namespace testsupport

// Skips the current test when the suite is absent; otherwise binds `var` to its folder.
#define REQUIRE_CORPUS(var, suite)                                                         \
    const std::filesystem::path var = ::testsupport::CorpusDir(suite);                     \
    if (var.empty()) GTEST_SKIP() << "picture corpus suite '" << (suite)                   \
                                  << "' is absent; skipping the corpus test"
