// A small tool for tessom's end-to-end tests: where a colour is in a screenshot in binary PPM form
// (P6, 8 bits).
//
//   tessom_pixels colour IMAGE R G B     prints the number of pixels of exactly that colour and,
//                                        when there are any, their mean x and y (whole pixels)
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

// The next header field, past blanks and # comments.
std::string field(std::istream& in)
{
    std::string token;
    while (in >> token) {
        if (token[0] != '#')
            return token;
        std::string rest;
        std::getline(in, rest);
    }
    return "";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 6 || std::string(argv[1]) != "colour") {
        std::cerr << "usage: tessom_pixels colour IMAGE R G B\n";
        return 2;
    }
    std::ifstream in(argv[2], std::ios::binary);
    const std::string magic = field(in);
    const long width = std::atol(field(in).c_str());
    const long height = std::atol(field(in).c_str());
    const long maxValue = std::atol(field(in).c_str());
    in.get();
    if (!in || magic != "P6" || maxValue != 255 || width <= 0 || height <= 0 || width > 100000 ||
        height > 100000) {
        std::cerr << "tessom_pixels: " << argv[2] << " is not an 8-bit binary PPM\n";
        return 2;
    }
    std::vector<unsigned char> rgb(static_cast<size_t>(3 * width * height));
    in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    if (!in) {
        std::cerr << "tessom_pixels: " << argv[2] << " is cut short\n";
        return 2;
    }
    const int want[3] = {std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5])};
    long count = 0;
    double sumX = 0, sumY = 0;
    for (long y = 0; y < height; y++)
        for (long x = 0; x < width; x++) {
            const unsigned char* p = &rgb[static_cast<size_t>(3 * (y * width + x))];
            if (p[0] == want[0] && p[1] == want[1] && p[2] == want[2]) {
                count++;
                sumX += static_cast<double>(x);
                sumY += static_cast<double>(y);
            }
        }
    if (count == 0)
        std::printf("0\n");
    else
        std::printf("%ld %ld %ld\n", count, static_cast<long>(sumX / count), static_cast<long>(sumY / count));
    return 0;
}
