// Test support: a scratch directory per test, and a watch on the nothrow storage requests.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The text with every LF written as CR LF, as a Windows editor saves it.
std::string withCrLf(const std::string& text);

// A fresh directory for each test, removed with everything in it afterwards.
class ScratchDirTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes exactly these bytes (binary) to name inside the directory; returns the path.
    std::string writeFile(const std::string& name, std::string_view bytes) const;
    std::string pathOf(const std::string& name) const;

    std::filesystem::path directory;
};

// The program obtains every object and every piece of storage through new (std::nothrow),
// and the test binary watches those requests, scalar and array alike: a test can show that
// an impossible file asked for none, and can refuse one to drive the program down the path
// of storage that cannot be had. Only requests made from this binary's own code (the
// program, its platform layer, the tests) are watched; the system's libraries' are served
// untouched.
namespace allocationWatch {

struct Request {
    std::size_t bytes;
    bool array;    // new (std::nothrow) T[n], not new (std::nothrow) T
    bool refused;  // answered with null by failNthNothrow
};

// Forgets the requests seen and any refusal still to come.
void reset();
std::size_t requests();  // since reset
std::size_t largestRequest();
std::vector<Request> seen();  // since reset, in the order they were made
// Counting from now, the nth nothrow request (1: the very next) returns null and every
// other is served; 0 refuses none.
void failNthNothrow(std::size_t n);

}  // namespace allocationWatch
