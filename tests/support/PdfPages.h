#pragma once
// Reads a printed PDF file back with poppler's tools (pdfinfo, pdftotext, pdftoppm), as a
// person would look at the pages: how many there are, their size, the words on each with
// where they stand, and the colour of the ink at a point.

#include "platform/Color.h"

#include <string>
#include <vector>

struct PdfWord {
    std::string text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0; // points from the page's top left
};

class PdfPages {
  public:
    explicit PdfPages(std::string path);

    int Count() const { return static_cast<int>(pages_.size()); }
    double Width(int page) const { return pages_.at(static_cast<size_t>(page)).width; }
    double Height(int page) const { return pages_.at(static_cast<size_t>(page)).height; }
    // The words of a page (from 0) in reading order.
    const std::vector<PdfWord>& Words(int page) const { return pages_.at(static_cast<size_t>(page)).words; }
    // The page's words joined by blanks, line by line from the top, each from the left.
    std::string Text(int page) const;
    // The first word of the page with this text, or nullptr.
    const PdfWord* Find(int page, const std::string& text) const;
    // Whether any page shows this word.
    bool Shows(const std::string& text) const;
    // The most common colour that is neither white nor near it inside the word's box:
    // the colour of its ink. White when the box holds none.
    Color InkOf(int page, const PdfWord& word) const;
    // The colour at a point of the page, rendered at 72 dots per inch.
    Color PixelAt(int page, int x, int y) const;

  private:
    struct Page {
        double width = 0, height = 0;
        std::vector<PdfWord> words;
    };
    struct Image {
        int width = 0, height = 0;
        std::vector<unsigned char> rgb;
    };
    const Image& Rendered(int page) const;

    std::string path_;
    std::vector<Page> pages_;
    mutable std::vector<Image> images_;
};
