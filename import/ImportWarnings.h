// What an import says beside a model it still shows (a picture it left out), one line each,
// kept to a few lines and a count of the rest.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class LoadFailure;

class ImportWarnings {
public:
    // A model with a picture missing from every material says so once per picture; past
    // these, the rest are counted, so that a folder of lost pictures cannot fill a terminal.
    static constexpr std::size_t kept = 4;

    void add(const LoadFailure& line);
    // The lines kept, in the order they were said.
    const std::vector<std::string>& lines() const { return kept_; }
    // How many were said past those kept.
    std::size_t more() const { return more_; }
    // The line said after those kept, for those past them; false where there are none.
    bool moreLine(LoadFailure& line) const;
    bool empty() const { return kept_.empty(); }

private:
    std::vector<std::string> kept_;
    std::size_t more_ = 0;
};
