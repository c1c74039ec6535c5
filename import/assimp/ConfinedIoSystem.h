// The files Assimp may open while it reads a model: regular files inside the model's own
// folder (after resolving links), opened without blocking, read-only. A model that names
// /etc/passwd, a FIFO or a device gets nothing.
#pragma once

#include <assimp/IOSystem.hpp>

#include <string>

class ConfinedIoSystem : public Assimp::IOSystem {
public:
    // folder: the model's folder, already resolved (realpath).
    explicit ConfinedIoSystem(std::string folder);

    bool Exists(const char* path) const override;
    char getOsSeparator() const override { return '/'; }
    Assimp::IOStream* Open(const char* path, const char* mode) override;
    void Close(Assimp::IOStream* stream) override;

private:
    // The open descriptor of path when it is a regular file inside the folder; -1 otherwise.
    int openInside(const char* path) const;

    std::string folder;
};
