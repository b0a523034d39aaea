// The driver of the fuzz targets where libFuzzer is not available (builds with
// g++): it feeds every seed input to the target, then a fixed number of
// mutations of them (byte changes, JSON punctuation, cut, repeated and spliced
// pieces) from a fixed random seed, so every run checks the same inputs.
//
//     <target> [--mutations=N] [--seed=S] [--verbose] <seed file or folder>...
//
// With --verbose the number of each mutation is printed before it runs, so the
// input of a failure can be found again from the same options.

#include "FuzzTarget.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using Input = std::vector<std::uint8_t>;

// Bytes that steer a parser into its interesting paths.
const char INTERESTING[] = "{}[],:\"\\/ubfnrt0123456789.eE+-\t\n\r \x00\x1F\x7F\x80\xC3\xE2\xF0\xFF";

Input readFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return Input(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::vector<Input> readSeeds(const std::vector<std::string>& paths)
{
    std::vector<Input> seeds;
    for (const std::string& path : paths) {
        if (std::filesystem::is_directory(path)) {
            std::vector<std::filesystem::path> files;
            for (const auto& entry : std::filesystem::directory_iterator(path)) {
                if (entry.is_regular_file()) {
                    files.push_back(entry.path());
                }
            }
            std::sort(files.begin(), files.end());
            for (const auto& file : files) {
                seeds.push_back(readFile(file));
            }
        } else {
            seeds.push_back(readFile(path));
        }
    }
    if (seeds.empty()) {
        seeds.emplace_back();
    }
    return seeds;
}

class Mutator {
public:
    Mutator(const std::vector<Input>& seeds, std::uint32_t seed) : m_seeds(seeds), m_random(seed) {}

    Input next()
    {
        Input input = pick();
        const std::size_t steps = 1 + below(4);
        for (std::size_t i = 0; i < steps; ++i) {
            mutate(input);
        }
        return input;
    }

private:
    std::size_t below(std::size_t n)
    {
        return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(m_random);
    }
    const Input& pick() { return m_seeds[below(m_seeds.size())]; }
    std::uint8_t interestingByte()
    {
        return static_cast<std::uint8_t>(INTERESTING[below(sizeof INTERESTING - 1)]);
    }

    void mutate(Input& input)
    {
        const std::size_t position = below(input.size() + 1);
        switch (below(6)) {
        case 0: // replace a byte by any byte
            if (!input.empty()) {
                input[below(input.size())] = static_cast<std::uint8_t>(below(256));
            }
            break;
        case 1: // insert a byte that means something to a parser
            input.insert(input.begin() + static_cast<std::ptrdiff_t>(position), interestingByte());
            break;
        case 2: // cut a piece out
            if (!input.empty()) {
                const std::size_t start = below(input.size());
                const std::size_t length = 1 + below(std::min<std::size_t>(input.size() - start, 16));
                input.erase(input.begin() + static_cast<std::ptrdiff_t>(start),
                            input.begin() + static_cast<std::ptrdiff_t>(start + length));
            }
            break;
        case 3: { // repeat a piece, which also nests brackets deeper
            if (input.empty()) {
                break;
            }
            const std::size_t start = below(input.size());
            const std::size_t length = 1 + below(std::min<std::size_t>(input.size() - start, 8));
            const Input piece(input.begin() + static_cast<std::ptrdiff_t>(start),
                              input.begin() + static_cast<std::ptrdiff_t>(start + length));
            Input repeated;
            const std::size_t times = 1 + below(600);
            for (std::size_t i = 0; i < times && repeated.size() < std::size_t{64} * 1024; ++i) {
                repeated.insert(repeated.end(), piece.begin(), piece.end());
            }
            input.insert(input.begin() + static_cast<std::ptrdiff_t>(start), repeated.begin(),
                         repeated.end());
            break;
        }
        case 4: { // splice in a piece of another seed
            const Input& other = pick();
            if (other.empty()) {
                break;
            }
            const std::size_t start = below(other.size());
            const std::size_t length = 1 + below(other.size() - start);
            input.insert(input.begin() + static_cast<std::ptrdiff_t>(position),
                         other.begin() + static_cast<std::ptrdiff_t>(start),
                         other.begin() + static_cast<std::ptrdiff_t>(start + length));
            break;
        }
        default: // cut the end off
            input.resize(position);
            break;
        }
    }

    const std::vector<Input>& m_seeds;
    std::mt19937 m_random;
};

bool takeOption(const std::string& argument, const std::string& name, unsigned long& value)
{
    const std::string prefix = "--" + name + "=";
    if (argument.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    value = std::stoul(argument.substr(prefix.size()));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    unsigned long mutations = 0;
    unsigned long seed = 1;
    bool verbose = false;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--verbose") {
            verbose = true;
        } else if (!takeOption(argument, "mutations", mutations) && !takeOption(argument, "seed", seed)) {
            paths.push_back(argument);
        }
    }

    const std::vector<Input> seeds = readSeeds(paths);
    for (const Input& input : seeds) {
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    std::cout << "replayed " << seeds.size() << " seed inputs" << std::endl;

    Mutator mutator(seeds, static_cast<std::uint32_t>(seed));
    for (unsigned long i = 0; i < mutations; ++i) {
        const Input input = mutator.next();
        if (verbose) {
            std::cout << "mutation " << i << std::endl;
        }
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    std::cout << "ran " << mutations << " mutations from seed " << seed << std::endl;
    return 0;
}
