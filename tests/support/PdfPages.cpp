/*
 * Runs poppler's pdftotext -bbox once, in the constructor, and parses its output into pages with
 * their sizes and the words on each with their boxes; Text, Find and Shows use only that parsed
 * list. Pixels come from pdftoppm, which Rendered runs at most once per page, on first use,
 * keeping the result in the mutable images_ so that const readers can fill it. InkOf samples those
 * pixels over a word's box.
 */
#include "PdfPages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <regex>
#include <stdexcept>

namespace {
// Wraps the path in single quotes for the shell and turns each quote inside it into '\'' (close,
// escaped quote, reopen); a'b becomes 'a'\''b'.
std::string Quoted(const std::string& path) {
    std::string q = "'";
    for (char c : path)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The standard output of a command; a failing command fails the test.
std::string Run(const std::string& command) {
    std::string out;
    // Standard error is dropped. The output is read to the end before pclose, and a nonzero status
    // is recorded as a test failure while the output read is still returned.
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot run " + command);
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    if (pclose(pipe) != 0) ADD_FAILURE() << "failed: " << command;
    return out;
}

// &amp; comes after the other entities, so that "&amp;lt;" becomes "&lt;" and not "<".
std::string Unescaped(std::string text) {
    static const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"},
        {"&gt;", ">"},
        {"&quot;", "\""},
        {"&apos;", "'"},
        {"&#39;", "'"},
        {"&amp;", "&"},
        // the fonts' ligatures, as the words were typed
        {"\xef\xac\x80", "ff"},
        {"\xef\xac\x81", "fi"},
        {"\xef\xac\x82", "fl"}};
    // Each search resumes one character after the start of the last replacement.
    for (auto [from, to] : entities)
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1))
            text.replace(at, std::char_traits<char>::length(from), to);
    return text;
}
} // namespace

PdfPages::PdfPages(std::string path) : path_(std::move(path)) {
    const std::string html = Run("pdftotext -bbox " + Quoted(path_) + " -");
    static const std::regex page(R"re(<page width="([\d.]+)" height="([\d.]+)">)re");
    static const std::regex word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    // One pass finds page and word tags in the order they appear, so each word goes to the page
    // opened last; words before the first page are dropped.
    static const std::regex either(R"(<page [^>]*>|<word [^>]*>[^<]*</word>)");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), either); it != std::sregex_iterator();
         ++it) {
        const std::string tag = it->str();
        std::smatch m;
        if (std::regex_match(tag, m, page)) {
            pages_.push_back({std::stod(m[1]), std::stod(m[2]), {}});
        } else if (std::regex_match(tag, m, word) && !pages_.empty()) {
            pages_.back().words.push_back(
                {Unescaped(m[5]), std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])});
        }
    }
    // One empty image slot per page, which Rendered fills on first use.
    images_.resize(pages_.size());
}

std::string PdfPages::Text(int page) const {
    // Words in lines from the top, each line from the left; a word belongs to a line
    // when its top lies within a point of the line's.
    std::vector<PdfWord> words = Words(page);
    // Two words whose tops differ by less than a point share a line and are ordered by their left
    // edges; otherwise the higher word comes first. Tops of 100.0 and 100.6 share a line, tops of
    // 100 and 101 do not.
    std::stable_sort(words.begin(), words.end(), [](const PdfWord& a, const PdfWord& b) {
        if (std::fabs(a.yMin - b.yMin) >= 1) return a.yMin < b.yMin;
        return a.xMin < b.xMin;
    });
    std::string text;
    for (const PdfWord& w : words)
        text += (text.empty() ? "" : " ") + w.text;
    return text;
}

// The pointer points into pages_ and stays valid as long as this object lives.
const PdfWord* PdfPages::Find(int page, const std::string& text) const {
    for (const PdfWord& w : Words(page))
        if (w.text == text) return &w;
    return nullptr;
}

bool PdfPages::Shows(const std::string& text) const {
    for (int page = 0; page < Count(); ++page)
        if (Find(page, text)) return true;
    return false;
}

const PdfPages::Image& PdfPages::Rendered(int page) const {
    // at() throws for a page out of range, and a slot that already holds pixels is returned as it
    // is.
    Image& image = images_.at(static_cast<size_t>(page));
    if (!image.rgb.empty()) return image;
    // pdftoppm numbers pages from 1.
    const std::string number = std::to_string(page + 1);
    // Plain PPM: "P6 width height 255" then the pixels; no smoothing of text, so that
    // the ink keeps its colour.
    const std::string ppm =
        Run("pdftoppm -r 72 -aa no -aaVector no -f " + number + " -l " + number + " " + Quoted(path_));
    std::smatch m;
    // Only the width and height are taken from the header; the pixels are everything after the
    // single whitespace that ends it.
    static const std::regex header(R"(^P6\s+(\d+)\s+(\d+)\s+255\s)");
    if (!std::regex_search(ppm, m, header)) throw std::runtime_error("no page image");
    image.width = std::stoi(m[1]);
    image.height = std::stoi(m[2]);
    image.rgb.assign(ppm.begin() + m.length(0), ppm.end());
    return image;
}

Color PdfPages::PixelAt(int page, int x, int y) const {
    const Image& image = Rendered(page);
    // Points outside the image read as white, so InkOf may sample past the edge.
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return RGB(255, 255, 255);
    // Three bytes per pixel, in rows of `width` pixels: pixel (2,1) of a 10-pixel-wide image
    // starts at byte (1*10+2)*3 = 36.
    const size_t at =
        (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 3;
    return RGB(image.rgb.at(at), image.rgb.at(at + 1), image.rgb.at(at + 2));
}

Color PdfPages::InkOf(int page, const PdfWord& word) const {
    std::map<std::tuple<int, int, int>, int> counts;
    // The box edges are truncated to whole pixels and both ends are included; at 72 dots per inch,
    // one point is one pixel.
    for (int y = static_cast<int>(word.yMin); y <= static_cast<int>(word.yMax); ++y) {
        for (int x = static_cast<int>(word.xMin); x <= static_cast<int>(word.xMax); ++x) {
            const Color c = PixelAt(page, x, y);
            // A pixel whose red, green and blue are all over 200 counts as paper.
            if (c.red > 200 && c.green > 200 && c.blue > 200) continue;
            ++counts[{c.red, c.green, c.blue}];
        }
    }
    Color ink = RGB(255, 255, 255);
    int most = 0;
    for (const auto& [rgb, count] : counts) {
        // Only a strictly greater count replaces the choice, so on a tie the colour that comes
        // first in the map's order, the smallest (red, green, blue), stays.
        if (count <= most) continue;
        most = count;
        ink = RGB(std::get<0>(rgb), std::get<1>(rgb), std::get<2>(rgb));
    }
    return ink;
}
