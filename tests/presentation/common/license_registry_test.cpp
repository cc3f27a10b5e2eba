/*
 * Checks how a licence text is cut into paragraphs with an indent, and what the bundled licence
 * registry holds. The paragraph tests feed literal texts to licenseParagraphs and compare the
 * result whole, text and indent together. The registry test takes the package list from the source
 * tree as its yardstick and holds the entries that were read, and the LicenseData built from them,
 * against it. It therefore needs that tree at run time.
 */
#include "presentation/common/license_registry.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace vandrel {
namespace {

std::vector<LicenseParagraph> paragraphs(const char* text)
{
    return licenseParagraphs(QString::fromUtf8(text));
}

TEST(LicenseParagraphs, ADebianCopyrightReadsAsItIsWrittenWithParagraphsAtEmptyLines)
{
    const auto got = paragraphs("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
                                "Upstream-Name: zlib\n"
                                "\n"
                                "Files: *\n"
                                "Copyright: 1995-2013 Jean-loup Gailly and Mark Adler\n"
                                "           2019 Someone Else\n"
                                "License: Zlib\n"
                                " This software is provided 'as-is', without any express\n"
                                " or implied warranty.\n"
                                " .\n"
                                " Permission is granted to anyone:\n"
                                " 1. The origin of this software must not be misrepresented;\n"
                                " 2. Altered source versions must be plainly marked.\n"
                                " .\n"
                                "     http://www.apache.org/licenses/LICENSE-2.0\n");
    // The last address has five leading spaces; one is the format's, which leaves an indent of
    // four columns. The line ending in "without any express" has 54 characters and keeps its
    // break, while prose lines of 61 characters and more are joined in the later test.
    const std::vector<LicenseParagraph> expected = {
        {"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
         "Upstream-Name: zlib",
         0},
        {"Files: *\n"
         "Copyright: 1995-2013 Jean-loup Gailly and Mark Adler\n"
         "          2019 Someone Else\n"
         "License: Zlib\n"
         "This software is provided 'as-is', without any express\n"
         "or implied warranty.",
         0},
        {"Permission is granted to anyone:\n"
         "1. The origin of this software must not be misrepresented;\n"
         "2. Altered source versions must be plainly marked.",
         0},
        {"http://www.apache.org/licenses/LICENSE-2.0", 4 * kIndentPixelsPerColumn},
    };
    EXPECT_EQ(got, expected);
}

TEST(LicenseParagraphs, PlainTextKeepsItsLinesAndIndentationAndCentresHeadings)
{
    const auto got = paragraphs("                    GNU GENERAL PUBLIC LICENSE\n"
                                "                       Version 3, 29 June 2007\n"
                                "\n"
                                " Copyright (C) 2007 Free Software Foundation, Inc.\n"
                                "\n"
                                "  The GNU General Public License is a free,\n"
                                "copyleft license for\n"
                                "\tsoftware and other kinds of works.\r\n"
                                "\n"
                                "   Upstream Authors: Jamey Sharp\n"
                                "                     Josh Triplett\n");
    // An indent of -1 marks a centred heading. Otherwise the smallest margin in a paragraph
    // becomes its indent and leaves the text: margins of 3 and 21 under Upstream Authors become an
    // indent of 3 with 0 and 18 spaces left. In the prose paragraph the second line starts at
    // column 0, so the first keeps its two spaces.
    const std::vector<LicenseParagraph> expected = {
        {"GNU GENERAL PUBLIC LICENSE\nVersion 3, 29 June 2007", -1},
        {"Copyright (C) 2007 Free Software Foundation, Inc.", kIndentPixelsPerColumn},
        {"  The GNU General Public License is a free,\n"
         "copyleft license for\n"
         "        software and other kinds of works.",
         0},
        {"Upstream Authors: Jamey Sharp\n                  Josh Triplett", 3 * kIndentPixelsPerColumn},
    };
    EXPECT_EQ(got, expected) << "a deep line under prose is no heading";
}

// Prose that the file broke only to fit its width reads as one line, which the screen breaks at its
// own width; lines that end early, fields, list items and lists of names stay lines of their own.
TEST(LicenseParagraphs, ProseBrokenForTheFilesWidthIsJoinedAndShortLinesStay)
{
    const auto got = paragraphs("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
                                "\n"
                                "Files: *\n"
                                "Copyright: 2011-2021 Klaralvdalens Datakonsult AB, a KDAB Group company\n"
                                "           2015 Someone Else\n"
                                "Files-Excluded: examples/xml/htmlinfo\n"
                                "                src/3rdparty/gradle/gradle/wrapper/gradle-wrapper.jar\n"
                                "                src/3rdparty/iaccessible2\n"
                                "License: MIT\n"
                                " Permission is hereby granted, free of charge, to any person obtaining a\n"
                                " copy of this software and associated documentation files (the\n"
                                " \"Software\"), to deal in the Software without restriction.\n"
                                " .\n"
                                " Redistribution and use in source and binary forms, with or without\n"
                                " modification, are permitted provided that the following conditions:\n"
                                "   * Redistributions of source code must retain the above copyright\n"
                                "     notice, this list of conditions and the following disclaimer.\n"
                                "   * Neither the name of the project nor the names of its contributors\n"
                                "     may be used to endorse or promote products.\n");
    // Inside a list item the wrapped line is joined and loses its margin, but a bullet begins a
    // new line, even after the long line that ends in "conditions:". Bullets keep two of their
    // three leading spaces, the third being the format's.
    const std::vector<LicenseParagraph> expected = {
        {"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/", 0},
        {"Files: *\n"
         "Copyright: 2011-2021 Klaralvdalens Datakonsult AB, a KDAB Group company\n"
         "          2015 Someone Else\n"
         "Files-Excluded: examples/xml/htmlinfo\n"
         "               src/3rdparty/gradle/gradle/wrapper/gradle-wrapper.jar\n"
         "               src/3rdparty/iaccessible2\n"
         "License: MIT\n"
         "Permission is hereby granted, free of charge, to any person obtaining a copy of this software and "
         "associated documentation files (the \"Software\"), to deal in the Software without restriction.",
         0},
        {"Redistribution and use in source and binary forms, with or without modification, are permitted "
         "provided that the following conditions:\n"
         "  * Redistributions of source code must retain the above copyright notice, this list of conditions "
         "and the following disclaimer.\n"
         "  * Neither the name of the project nor the names of its contributors may be used to endorse or "
         "promote products.",
         0},
    };
    EXPECT_EQ(got, expected);
}

// The bundled registry holds every name of the list beside the bootstrap script, the first first,
// and each common licence text named for every package whose copyright refers to it.
TEST(LicenseRegistry, BundlesEveryListedPackageAndTheCommonTextsTheyReferTo)
{
    QFile list(QStringLiteral(VANDREL_SOURCE_DIR "/scripts/licenses"));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    std::vector<QString> listed;
    for (const QString& line : QString::fromUtf8(list.readAll()).split('\n')) {
        const QString trimmed = line.trimmed();
        // The first word of a line is dropped and the rest is the name: "one two three" gives "two
        // three". Trimming beforehand lets an indented # count as a comment too.
        if (!trimmed.isEmpty() && !trimmed.startsWith('#'))
            listed.push_back(trimmed.section(QRegularExpression("\\s+"), 1));
    }
    // An empty list would let the loops below pass without checking anything, and listed.front()
    // needs an element.
    ASSERT_FALSE(listed.empty());

    const std::vector<LicenseEntry> entries = LicenseRegistry::read();
    const LicenseData data(entries);
    // There may be more entries than names, since the common texts can add their own. Fewer
    // entries stop the test here, which keeps entries[i] below within bounds.
    ASSERT_GE(entries.size(), listed.size());
    EXPECT_EQ(data.packages().front(), listed.front());
    for (const QString& name : listed) {
        EXPECT_NE(std::find(data.packages().begin(), data.packages().end(), name), data.packages().end())
            << name.toStdString();
        EXPECT_FALSE(data.licenseIndices(name).empty()) << name.toStdString();
    }
    // Goes by position: the entries must begin with the listed packages in the list's order. A
    // text that came out as a single paragraph fails.
    for (std::size_t i = 0; i < listed.size(); ++i)
        EXPECT_GT(entries[i].paragraphs.size(), 1u) << listed[i].toStdString();

    // Qt's copyright points to the LGPL 3 text: that text is bundled and names Qt.
    const auto lgpl = std::find_if(entries.begin(), entries.end(), [](const LicenseEntry& entry) {
        // The empty() test comes first because front() on an empty vector is undefined.
        return !entry.paragraphs.empty() && entry.paragraphs.front().text.contains("GNU LESSER GENERAL PUBLIC LICENSE");
    });
    ASSERT_NE(lgpl, entries.end());
    EXPECT_NE(std::find(lgpl->packages.begin(), lgpl->packages.end(), "Qt"), lgpl->packages.end());
    EXPECT_EQ(lgpl->paragraphs.front().indent, -1);
}

TEST(LicenseRegistry, MissingIndexGivesNoEntries)
{
    // An index path that does not exist yields an empty vector, so a caller sees no entries
    // instead of an error.
    EXPECT_TRUE(LicenseRegistry::read(":/licenses/no-such-index").empty());
}

} // namespace
} // namespace vandrel
