// Runs the readers' fuzz target without libFuzzer: over every file of the corpus directories
// given, then over a few thousand inputs made from them by seeded random edits (the same run
// every time). Used as a unit test, so the corpus is checked in every build, sanitizers included.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

void run(const std::string& input)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

// Pieces of the text form and of numbers that a reader may trip over.
const char* const kTokens[] = {
    "[", "]", "[[", "]]", "[]", " ", "  ", "\n", "\t", "\r", "\v", "\f", "0", "1", "-2.5", "+3",
    ".5", "1e308", "1e309", "-1e999", "4.9e-324", "1e-400", "e", "E-", "nan", "inf", "0x1p3",
    "-", "+", ".", ",", "\xc2\xa0", "\x85", "\xff", "\0", "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17",
};

std::string mutate(std::string s, std::mt19937& gen)
{
    auto pick = [&](size_t n) { return n == 0 ? size_t(0) : size_t(gen() % n); };
    int edits = 1 + int(gen() % 4);
    for (int e = 0; e < edits; e++) {
        switch (gen() % 6) {
        case 0: {  // insert a token
            const char* t = kTokens[pick(std::size(kTokens))];
            std::string token = *t ? std::string(t) : std::string(1, '\0');
            s.insert(pick(s.size() + 1), token);
            break;
        }
        case 1:  // erase a stretch
            if (!s.empty()) {
                size_t at = pick(s.size());
                s.erase(at, 1 + pick(8));
            }
            break;
        case 2:  // repeat a stretch
            if (!s.empty()) {
                size_t at = pick(s.size());
                std::string piece = s.substr(at, 1 + pick(16));
                for (size_t k = 1 + pick(8); k > 0; k--)
                    s.insert(at, piece);
            }
            break;
        case 3:  // change a byte
            if (!s.empty())
                s[pick(s.size())] = char(gen() & 0xff);
            break;
        case 4:  // cut the end
            s.resize(pick(s.size() + 1));
            break;
        default:  // swap two bytes
            if (s.size() > 1)
                std::swap(s[pick(s.size())], s[pick(s.size())]);
            break;
        }
    }
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; i++) {
        std::filesystem::path path(argv[i]);
        std::vector<std::filesystem::path> files;
        if (std::filesystem::is_directory(path)) {
            for (const auto& entry : std::filesystem::directory_iterator(path))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
        } else {
            files.push_back(path);
        }
        for (const auto& f : files) {
            std::ifstream in(f, std::ios::binary);
            inputs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    if (inputs.empty()) {
        std::fprintf(stderr, "fuzz replay: no corpus files given\n");
        return 1;
    }

    for (const std::string& input : inputs)
        run(input);

    std::mt19937 gen(20261212);
    const int generated = 10000;
    for (int i = 0; i < generated; i++) {
        std::string base = inputs[gen() % inputs.size()];
        if (gen() % 8 == 0)
            base += inputs[gen() % inputs.size()];
        run(mutate(base, gen));
    }
    std::printf("fuzz replay: %zu corpus inputs and %d generated inputs read without a fault\n",
                inputs.size(), generated);
    return 0;
}
