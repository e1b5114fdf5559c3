// A small tool for the end-to-end tests: questions about screenshots in binary PPM form (P6, 8 bits).
//
//   pixels count IMAGE X0 Y0 X1 Y1 R G B TOL   pixels in [X0,X1) x [Y0,Y1) within TOL of R G B
//                                              in every channel
//   pixels bright IMAGE X0 Y0 X1 Y1 MIN        pixels there whose three channels are all >= MIN:
//                                              prints the count and their bounding box
//   pixels diff IMAGE1 IMAGE2 X0 Y0 X1 Y1      pixels there that differ between the two images
//   pixels colours IMAGE X0 Y0 X1 Y1 N         the N most frequent colours there, with counts
//   pixels plant IMAGE X0 Y0 X1 Y1             pixels there in the plant's shades: grey to green,
//                                              neither the bluish background nor the dark grid
//   pixels colour IMAGE R G B                  pixels of the whole image of exactly that colour:
//                                              prints the count and, when there are any, their
//                                              mean x and y (whole pixels)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

struct Image
{
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* at(int x, int y) const { return &rgb[3 * (static_cast<size_t>(y) * width + x)]; }
};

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

Image load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    Image image;
    std::string magic = field(in);
    image.width = std::atoi(field(in).c_str());
    image.height = std::atoi(field(in).c_str());
    int maxValue = std::atoi(field(in).c_str());
    in.get();
    if (!in || magic != "P6" || maxValue != 255 || image.width <= 0 || image.height <= 0 ||
        image.width > 100000 || image.height > 100000) {
        std::cerr << "pixels: " << path << " is not an 8-bit binary PPM\n";
        std::exit(2);
    }
    image.rgb.resize(3 * static_cast<size_t>(image.width) * image.height);
    in.read(reinterpret_cast<char*>(image.rgb.data()), static_cast<std::streamsize>(image.rgb.size()));
    if (!in) {
        std::cerr << "pixels: " << path << " is cut short\n";
        std::exit(2);
    }
    return image;
}

struct Rect
{
    int x0, y0, x1, y1;
};

Rect clip(const Image& image, char** args)
{
    Rect r{std::atoi(args[0]), std::atoi(args[1]), std::atoi(args[2]), std::atoi(args[3])};
    r.x0 = std::max(0, r.x0);
    r.y0 = std::max(0, r.y0);
    r.x1 = std::min(image.width, r.x1);
    r.y1 = std::min(image.height, r.y1);
    return r;
}

int usage()
{
    std::cerr << "usage: pixels count IMAGE X0 Y0 X1 Y1 R G B TOL\n"
                 "       pixels bright IMAGE X0 Y0 X1 Y1 MIN\n"
                 "       pixels diff IMAGE1 IMAGE2 X0 Y0 X1 Y1\n"
                 "       pixels colours IMAGE X0 Y0 X1 Y1 N\n"
                 "       pixels plant IMAGE X0 Y0 X1 Y1\n"
                 "       pixels colour IMAGE R G B\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    std::string command = argv[1];

    if (command == "count" && argc == 11) {
        Image image = load(argv[2]);
        Rect r = clip(image, argv + 3);
        int want[3] = {std::atoi(argv[7]), std::atoi(argv[8]), std::atoi(argv[9])};
        int tolerance = std::atoi(argv[10]);
        long count = 0;
        for (int y = r.y0; y < r.y1; y++)
            for (int x = r.x0; x < r.x1; x++) {
                const unsigned char* p = image.at(x, y);
                bool near = true;
                for (int c = 0; c < 3; c++)
                    near = near && std::abs(p[c] - want[c]) <= tolerance;
                count += near;
            }
        std::printf("%ld\n", count);
        return 0;
    }
    if (command == "bright" && argc == 8) {
        Image image = load(argv[2]);
        Rect r = clip(image, argv + 3);
        int minimum = std::atoi(argv[7]);
        long count = 0;
        int bx0 = image.width, by0 = image.height, bx1 = -1, by1 = -1;
        for (int y = r.y0; y < r.y1; y++)
            for (int x = r.x0; x < r.x1; x++) {
                const unsigned char* p = image.at(x, y);
                if (p[0] >= minimum && p[1] >= minimum && p[2] >= minimum) {
                    count++;
                    bx0 = std::min(bx0, x);
                    by0 = std::min(by0, y);
                    bx1 = std::max(bx1, x);
                    by1 = std::max(by1, y);
                }
            }
        if (count == 0)
            std::printf("0\n");
        else
            std::printf("%ld %d %d %d %d\n", count, bx0, by0, bx1 + 1, by1 + 1);
        return 0;
    }
    if (command == "plant" && argc == 7) {
        Image image = load(argv[2]);
        Rect r = clip(image, argv + 3);
        long count = 0;
        for (int y = r.y0; y < r.y1; y++)
            for (int x = r.x0; x < r.x1; x++) {
                const unsigned char* p = image.at(x, y);
                int brightest = std::max({p[0], p[1], p[2]});
                count += std::abs(p[0] - p[2]) <= 12 && p[1] >= p[0] && brightest >= 40 && brightest < 250;
            }
        std::printf("%ld\n", count);
        return 0;
    }
    if (command == "diff" && argc == 8) {
        Image a = load(argv[2]);
        Image b = load(argv[3]);
        if (a.width != b.width || a.height != b.height) {
            std::cerr << "pixels: the images differ in size\n";
            return 2;
        }
        Rect r = clip(a, argv + 4);
        long count = 0;
        for (int y = r.y0; y < r.y1; y++)
            for (int x = r.x0; x < r.x1; x++)
                count += !std::equal(a.at(x, y), a.at(x, y) + 3, b.at(x, y));
        std::printf("%ld\n", count);
        return 0;
    }
    if (command == "colours" && argc == 8) {
        Image image = load(argv[2]);
        Rect r = clip(image, argv + 3);
        std::map<long, long> histogram;
        for (int y = r.y0; y < r.y1; y++)
            for (int x = r.x0; x < r.x1; x++) {
                const unsigned char* p = image.at(x, y);
                histogram[(p[0] << 16) | (p[1] << 8) | p[2]]++;
            }
        std::vector<std::pair<long, long>> sorted;
        for (auto& entry : histogram)
            sorted.emplace_back(entry.second, entry.first);
        std::sort(sorted.rbegin(), sorted.rend());
        int n = std::atoi(argv[7]);
        for (int i = 0; i < n && i < static_cast<int>(sorted.size()); i++)
            std::printf("%ld %ld %ld %ld\n", sorted[i].first, (sorted[i].second >> 16) & 255,
                        (sorted[i].second >> 8) & 255, sorted[i].second & 255);
        return 0;
    }
    if (command == "colour" && argc == 6) {
        Image image = load(argv[2]);
        const int want[3] = {std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5])};
        long count = 0;
        double sumX = 0, sumY = 0;
        for (int y = 0; y < image.height; y++)
            for (int x = 0; x < image.width; x++) {
                const unsigned char* p = image.at(x, y);
                if (p[0] == want[0] && p[1] == want[1] && p[2] == want[2]) {
                    count++;
                    sumX += x;
                    sumY += y;
                }
            }
        if (count == 0)
            std::printf("0\n");
        else
            std::printf("%ld %ld %ld\n", count, static_cast<long>(sumX / count),
                        static_cast<long>(sumY / count));
        return 0;
    }
    return usage();
}
