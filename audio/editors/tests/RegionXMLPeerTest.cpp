// The XML region document of clips and region clips, checked by libxml2's
// xmllint and read back by python's xml.etree: file offsets, joins with
// silence, frames past 32 bits, markup characters in paths and paths that
// are not UTF-8.

#include "audio/PAudioClip.h"
#include "audio/PRegionClip.h"
#include "audio/editors/PClipToXMLFilter.h"
#include "audio/editors/PRegionToXMLFilter.h"
#include "audio/editors/PRegionXMLWriter.h"
#include "audio/tests/ClipFixtures.h"
#include "audiofile/AudioCluster.h"
#include "collect/FInitializer.h"
#include "collect/FMemoryStream.h"
#include "gui/dragdrop/UConverter.h"
#include "gui/dragdrop/UTextFilter.h"

#include <fstream>

namespace {

// Each region on one line: "simple|<id>|<filename>|<start>|<end>" or
// "join|<id>" followed by "segment|<filename>|<start>|<length>" or "silence|<length>".
const char* readBackScript =
    "import sys, xml.etree.ElementTree as E\n"
    "root = E.parse(sys.argv[1]).getroot()\n"
    "for r in root.findall('region'):\n"
    "    if r.get('type') == 'join':\n"
    "        print('join|' + r.get('id'))\n"
    "        for s in r.findall('segment'):\n"
    "            if s.get('type') == 'silence':\n"
    "                print('silence|' + s.findtext('length') + '|' + str(s.find('filename') is None))\n"
    "            else:\n"
    "                print('segment|' + s.findtext('filename') + '|' + s.findtext('start') + '|' + "
    "s.findtext('length'))\n"
    "    else:\n"
    "        print('simple|' + r.get('id') + '|' + r.findtext('filename') + '|' + r.findtext('start') + '|' + "
    "r.findtext('end'))\n";

class RegionXMLPeerTest : public ClipFixture {
protected:
    void SetUp() override {
        ClipFixture::SetUp();
        std::ofstream(file("readback.py")) << readBackScript;
    }
    // The document the filter writes for the object; empty when it reports failure.
    static std::string written(UFileFilter& filter, const CmObject* object, bool expected = true) {
        FMemoryStream stream;
        filter.setStream(&stream);
        EXPECT_EQ(filter.write(object), expected);
        return std::string(stream.getData() ? stream.getData() : "", static_cast<std::size_t>(stream.getLength()));
    }
    // xmllint's verdict and python's reading of the document.
    std::string readBack(const std::string& document) {
        std::ofstream(file("doc.xml"), std::ios::binary) << document;
        EXPECT_EQ(run("xmllint --noout " + quoted("doc.xml") + " && echo valid"), "valid\n") << document;
        return run("python3 " + quoted("readback.py") + " " + quoted("doc.xml"));
    }
    // A clip over frames of a sox-made file.
    FSharedHolder<PAudioClip> clipOver(const std::string& path, std::int64_t start, std::int64_t length) {
        FSharedHolder<PAudioClip> clip = clipOf(path);
        FSharedHolder<AudioCluster> sub(clip->getAudioCluster()->createSubCluster(start, length));
        EXPECT_TRUE(clip->setAudioCluster(sub.get(), false));
        return clip;
    }
};

TEST_F(RegionXMLPeerTest, FileOffsetGivesInclusiveFramesAndMarkupInPathsReadsBack) {
    const std::string path = sox("a&b<c>\"d\".wav", "-r 44100 -c 1 -b 16", "synth 2000s sine 440");
    FSharedHolder<PAudioClip> clip = clipOver(path, 1000, 500);
    PClipToXMLFilter filter;
    const std::string document = written(filter, clip.get());
    EXPECT_EQ(document.find("\t<zsp-xml version=\"1.0\">\n"), document.find('\n') + 1);
    EXPECT_EQ(document.substr(document.size() - 13), "\t</zsp-xml>\n\n");
    EXPECT_NE(document.find("a&amp;b&lt;c&gt;&quot;d&quot;.wav"), std::string::npos);
    EXPECT_EQ(readBack(document), "simple|1|" + path + "|1000|1499\n");

    PRegionClip region(clip.get(), nullptr, 100, 50);
    PRegionToXMLFilter regionFilter;
    EXPECT_EQ(readBack(written(regionFilter, &region)), "simple|1|" + path + "|1100|1149\n");
}

TEST_F(RegionXMLPeerTest, FileSilenceFileIsOneJoinOfThreeSegments) {
    const std::string path = sox("join.wav", "-r 44100 -c 1 -b 16", "synth 1 sine 440");
    FSharedHolder<AudioCluster> cluster(new AudioCluster(nativePath(path).get()));
    ASSERT_TRUE(cluster->insertRange(400, 250, nullptr));
    ASSERT_EQ(cluster->getSegmentCount(), 3);
    FSharedHolder<PAudioClip> clip = clipOf(path);
    ASSERT_TRUE(clip->setAudioCluster(cluster.get(), false));
    PClipToXMLFilter filter;
    EXPECT_EQ(readBack(written(filter, clip.get())), "join|1\n"
                                                     "segment|" +
                                                         path +
                                                         "|0|400\n"
                                                         "silence|250|True\n"
                                                         "segment|" +
                                                         path + "|400|43700\n");

    // A range inside the clip starts its segments at the range's first frame.
    PRegionClip region(clip.get(), nullptr, 300, 400);
    PRegionToXMLFilter regionFilter;
    EXPECT_EQ(readBack(written(regionFilter, &region)), "join|1\n"
                                                        "segment|" +
                                                            path +
                                                            "|300|100\n"
                                                            "silence|250|True\n"
                                                            "segment|" +
                                                            path + "|400|50\n");
}

TEST_F(RegionXMLPeerTest, FramesPast32BitsStayWholeAndSourcesKeepTheirNumbers) {
    const std::string first = sox("first.wav", "-r 44100 -c 1 -b 16", "synth 100s sine 440");
    const std::string second = sox("second.wav", "-r 44100 -c 1 -b 16", "synth 100s sine 440");
    FSharedHolder<PAudioClip> one = clipOf(first);
    FSharedHolder<PAudioClip> other = clipOf(second);
    PRegionXMLWriter writer;
    const std::int64_t far = (std::int64_t { 1 } << 31) + 5;
    EXPECT_TRUE(writer.writeRegion(one.get(), far, 10));
    EXPECT_TRUE(writer.writeRegion(other.get(), 0, 10));
    EXPECT_TRUE(writer.writeRegion(one.get(), 20, 10));
    FMemoryStream stream;
    ASSERT_TRUE(writer.finish(&stream));
    EXPECT_EQ(readBack(std::string(stream.getData(), static_cast<std::size_t>(stream.getLength()))),
              "simple|1|" + first +
                  "|2147483653|2147483662\n"
                  "simple|2|" +
                  second +
                  "|0|9\n"
                  "simple|1|" +
                  first + "|20|29\n");
}

TEST_F(RegionXMLPeerTest, NothingNameableWritesNothingAndFails) {
    // A path that is not UTF-8 cannot stand in an XML document.
    const std::string path = sox("bad\xff.wav", "-r 44100 -c 1 -b 16", "synth 100s sine 440");
    FSharedHolder<PAudioClip> clip = clipOf(path);
    PClipToXMLFilter filter;
    EXPECT_EQ(written(filter, clip.get(), false), "");
    PRegionClip empty;
    PRegionToXMLFilter regionFilter;
    EXPECT_EQ(written(regionFilter, &empty, false), "");
    EXPECT_FALSE(filter.canRead());
    EXPECT_TRUE(filter.canWrite());
}

TEST_F(RegionXMLPeerTest, StartUpOffersClipsAsPlainText) {
    FInitializer::runInitializers();
    UConverter* converter = UConverter::getCurrent();
    ASSERT_NE(converter, nullptr);
    UFileFilter* clips = converter->findFileFilterByClass("PAudioClip", &UTextFilter::getTextFileType());
    UFileFilter* regions = converter->findFileFilterByClass("PRegionClip", &UTextFilter::getTextFileType());
    ASSERT_NE(clips, nullptr);
    ASSERT_NE(regions, nullptr);
    EXPECT_TRUE(clips->isKindOf("PClipToXMLFilter"));
    EXPECT_TRUE(regions->isKindOf("PRegionToXMLFilter"));
}

}  // namespace
