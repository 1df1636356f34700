/*
 * Unpacks two compact text tables into one slot per question place, indexed by category, level and
 * position, holding the key, record kind, pair count and image path. Build splits the row strings
 * and matches them with the image list; KeyTable runs it on first use and hands out the one shared
 * result. InstructionFor and HasEmptyCall answer further questions from a slot's record kind, key
 * or place. A question's place comes from where its cell stands in the row, not from the digits of
 * its key: bas16 stands in level 2, and lac31 in both level 2 and level 3.
 */
#include "content/key_table.h"

#include <map>
#include <sstream>

namespace fovea {

namespace {

// One line per category in Category order, levels separated by '|', questions by ','.
// Kinds: M multiple choice, I photo, F fill-the-gap, R3/R4/R5 pairs with that many pairs.
const char* const kRows[kCategoryCount] = {
    "bas11 M,bas12 M,bas18 M,bas14 M,bas19 F,bas110 F|bas21 M,bas22 M,bas23 M,bas25 M,bas16 M,bas27 F|"
    "bas31 M,bas32 M,bas34 M,bas35 M,bas24 M,bas310 F|bas41 M,bas42 M,bas43 M,bas44 M,bas29 R5,bas210 R4|"
    "bas51 M,bas52 M,bas53 M,bas54 M,bas15 M,bas28 F",
    "lids13 M,lids14 M,lids22 M,lids16 F,lids17 I,lids18 R3|lids23 M,lids15 M,lids26 I,lids27 F,lids28 R5,lids29 R4|"
    "lids24 M,lids25 M,lids32 M,lids26 I,lids38 R4,lids39 R4|lids33 M,lids34 M,lids35 M,lids310 R3,lids19 R3,lids110 R3|"
    "lids51 M,lids52 M,lids53 M,lids54 M,lids55 M,lids56 R3",
    "lac11 M,lac12 M,lac13 M,lac18 F,lac19 R3,lac110 R4|lac15 M,lac17 M,lac21 M,lac22 M,lac31 M,lac14 M|"
    "lac31 M,lac23 M,lac24 M,lac25 M,lac26 M,lac29 M|lac35 M,lac32 M,lac33 M,lac34 M,lac27 M,lac28 M|"
    "lac16 M,lac36 M,lac37 M,lac38 M,lac39 M,lac310 M",
    "orb11 M,orb12 M,orb13 M,orb14 M,orb18 F,orb19 R4|orb21 M,orb22 M,orb15 M,orb16 M,orb17 M,orb110 R3|"
    "orb23 M,orb24 M,orb25 M,orb26 M,orb27 M,orb28 M|orb29 M,orb210 M,orb31 M,orb32 M,orb33 M,orb34 M|"
    "orb35 M,orb36 M,orb37 M,orb38 M,orb39 M,orb310 M",
    "conj11 F,conj12 F,conj13 R3,conj14 M,conj15 M,conj16 M|conj21 I,conj22 I,conj23 M,conj24 M,conj25 M,conj26 M|"
    "conj31 M,conj32 M,conj33 M,conj34 M,conj35 M,conj36 M|conj41 M,conj42 M,conj43 M,conj44 M,conj45 M,conj46 M|"
    "conj51 M,conj52 M,conj53 M,conj54 M,conj55 M,conj56 M",
    "corn11 M,corn12 M,corn13 M,corn14 M,corn15 M,corn16 R5|corn21 M,corn22 M,corn23 M,corn24 I,corn25 I,corn26 F|"
    "corn31 M,corn32 I,corn33 I,corn34 I,corn35 I,corn36 I|corn41 M,corn42 M,corn43 M,corn44 M,corn45 M,corn46 M|"
    "corn51 M,corn52 M,corn53 M,corn54 M,corn55 R4,corn56 R5",
    "epi11 M,epi12 M,epi13 M,epi14 M,epi15 M,epi16 M|epi21 M,epi22 M,epi23 M,epi24 M,epi25 M,epi26 M|"
    "epi31 M,epi32 M,epi33 M,epi34 M,epi35 M,epi36 R5|epi41 M,epi42 M,epi43 M,epi44 R5,epi45 R3,epi46 R5|"
    "epi51 M,epi52 M,epi53 M,epi54 M,epi55 R4,epi56 R4",
    "lens11 I,lens12 I,lens13 I,lens14 I,lens15 I,lens16 F|lens21 M,lens22 M,lens23 M,lens26 M,lens24 R4,lens25 I|"
    "lens31 M,lens32 M,lens33 M,lens36 M,lens34 R4,lens35 I|lens41 M,lens42 M,lens43 M,lens44 M,lens45 M,lens46 R5|"
    "lens51 M,lens52 M,lens53 I,lens54 I,lens55 I,lens56 R4",
    "gla11 M,gla12 M,gla13 M,gla14 M,gla15 M,gla16 M|gla21 M,gla22 M,gla23 M,gla24 R5,gla25 R3,gla26 R3|"
    "gla31 M,gla32 M,gla33 M,gla34 M,gla35 M,gla36 M|gla41 M,gla42 M,gla43 M,gla44 M,gla45 M,gla46 M|"
    "gla51 M,gla552 M,gla53 M,gla54 M,gla55 M,gla56 M",
    "uve11 M,uve12 M,uve13 M,uve4 M,uve15 M,uve16 R5|uve21 M,uve22 M,uve23 M,uve24 M,uve25 I,uve26 I|"
    "uve31 M,uve32 M,uve33 M,uve34 M,uve35 M,uve36 M|uve41 M,uve42 M,uve43 M,uve44 M,uve45 M,uve46 M|"
    "uve51 M,uve52 M,uve53 M,uve54 M,uve55 M,uve56 M",
    "ocu11 M,ocu12 M,ocu13 M,ocu14 M,ocu15 M,ocu16 I|ocu21 M,ocu22 M,ocu23 M,ocu24 M,ocu25 M,ocu26 R3|"
    "ocu31 M,ocu32 M,ocu33 M,ocu34 M,ocu35 M,ocu36 M|ocu41 M,ocu42 M,ocu43 M,ocu44 M,ocu45 M,ocu46 I|"
    "ocu51 M,ocu52 M,ocu53 M,ocu54 M,ocu55 M,ocu56 R4",
    "rev11 M,rev12 M,rev13 M,rev14 M,rev15 F,rev16 I|rev21 M,rev22 M,rev23 R5,rev24 R4,rev25 R3,rev26 I|"
    "rev31 M,rev32 M,rev33 M,rev34 M,rev35 M,rev56 R3|rev41 M,rev42 M,rev43 M,rev44 M,rev45 M,rev46 M|"
    "rev51 M,rev52 M,rev53 I,rev54 R3,rev55 R5,rev56 R4",
    "acq11 M,acq12 M,acq13 M,acq14 M,acq15 R4,acq16 R5|acq21 M,acq22 M,acq23 F,acq24 F,acq25 R5,acq26 R5|"
    "acq31 M,acq32 M,acq33 M,acq34 M,acq35 M,acq36 M|acq41 M,acq42 M,acq43 M,acq44 M,acq45 M,acq46 R3|"
    "acq51 M,acq52 M,acq53 M,acq54 M,acq55 M,acq56 M",
    "her11 M,her12 M,her13 M,her14 M,her15 M,her16 M|her21 M,her22 M,her23 M,her24 R4,her25 R5,her26 I|"
    "her31 M,her32 M,her33 M,her34 R4,her35 R4,her36 R4|her41 M,her42 M,her43 M,her44 M,her45 M,her46 R5|"
    "her51 M,her52 M,her53 M,her54 M,her55 M,her56 R3",
    "red11 M,red12 M,red13 M,red14 M,red15 M,red16 R4|red21 M,red22 M,red23 M,red24 M,red25 M,red26 M|"
    "red31 M,red32 M,red33 M,red34 M,red35 I,red36 R5|red41 M,red42 M,red43 M,red44 M,red45 M,red46 R4|"
    "red51 M,red52 M,red53 M,red54 M,red55 R5,red56 R3",
    "str11 M,str12 M,str13 M,str14 M,str15 M,str16 F|str21 M,str22 M,str23 M,str24 M,str25 M,str26 R3|"
    "str31 M,str32 M,str33 M,str34 M,str35 M,str36 M|str41 M,str42 M,str43 M,str44 M,str45 R4,str46 R4|"
    "str51 M,str52 M,str53 M,str54 M,str55 M,str56 R3",
    "neu11 M,neu12 M,neu13 M,neu14 M,neu15 M,neu16 R3|neu21 M,neu22 M,neu23 M,neu24 M,neu25 M,neu26 M|"
    "neu31 M,neu32 M,neu33 M,neu34 M,neu35 R3,neu36 R4|neu41 M,neu42 M,neu43 M,neu44 M,neu45 M,neu46 R5|"
    "neu51 M,neu52 M,neu53 M,neu54 M,neu55 R3,neu56 R4",
    "med11 M,med12 M,med13 M,med14 M,med15 M,med16 M|med21 M,med22 M,med23 M,med24 M,med25 M,med26 R4|"
    "med31 M,med32 M,med33 M,med34 M,med35 M,med36 R5|med41 M,med42 M,med43 M,med44 M,med45 M,med46 M|"
    "med51 M,med52 M,med53 M,med54 M,med55 M,med56 M",
    "tra11 M,tra12 M,tra13 M,tra14 M,tra15 M,tra16 R5|tra21 M,tra22 M,tra23 M,tra24 M,tra25 M,tra26 M|"
    "tra31 M,tra32 M,tra33 M,tra34 M,tra35 M,tra36 R4|tra41 M,tra42 M,tra43 M,tra44 M,tra45 M,tra46 M|"
    "tra51 M,tra52 M,tra53 M,tra54 M,tra55 M,tra56 M",
};

// Image of each question that has one, in bank order; lids26 has two, one per level.
const char* const kImages[][2] = {
    {"bas19", "Basics/FTG/eye/1"}, {"bas110", "Basics/FTG/muscles/1"}, {"bas27", "Basics/FTG/eye/2"},
    {"bas310", "Basics/FTG/eye/3"}, {"bas28", "Basics/FTG/muscles/2"},
    {"lids16", "Eyelids/FTG/1"}, {"lids17", "Eyelids/MCP/Chalazion"}, {"lids26", "Eyelids/MCP/Xanthelasma"},
    {"lids27", "Eyelids/FTG/2"}, {"lids26", "Eyelids/MCP/AnteriorBlepharitis"},
    {"lac18", "Lacrimal Drainage System/FTG/1"}, {"orb18", "4. Orbit/FTG/1"},
    {"conj11", "5. Conjunctiva/FTG/1"}, {"conj12", "5. Conjunctiva/FTG/2"}, {"conj21", "5. Conjunctiva/MCP/Subconj"},
    {"conj22", "5. Conjunctiva/MCP/ViralConj"},
    {"corn24", "6. Cornea/MCP/BandKeratopathy"}, {"corn25", "6. Cornea/MCP/CornealAbrasion"},
    {"corn26", "6. Cornea/FTG/1"}, {"corn32", "6. Cornea/MCP/CornealDystrophy"},
    {"corn33", "6. Cornea/MCP/CornealNeovascularization"}, {"corn34", "6. Cornea/MCP/AdenoviralKeratitis"},
    {"corn35", "6. Cornea/MCP/Keratoconus"}, {"corn36", "6. Cornea/MCP/Pterygium"},
    {"lens11", "8. Lens/MCP/AnteriorSubcapsular"}, {"lens12", "8. Lens/MCP/IntumescentCataract"},
    {"lens13", "8. Lens/MCP/PosteriorPolar"}, {"lens14", "8. Lens/MCP/PosteriorSubcapsular"},
    {"lens15", "8. Lens/MCP/EctopiaLentis"}, {"lens16", "8. Lens/FTG/0"}, {"lens25", "8. Lens/MCP/CorticalCataract"},
    {"lens35", "8. Lens/MCP/NuclearSclerosis2"}, {"lens53", "8. Lens/MCP/PosteriorSubcapsular2"},
    {"lens54", "8. Lens/MCP/CorticalCataract2"}, {"lens55", "8. Lens/MCP/NuclearSclerosis"},
    {"uve25", "10. Uveitis/MCP/AnteriorUveitis"}, {"uve26", "10. Uveitis/MCP/Persistent"},
    {"ocu16", "11. OcularTumors/MCP/Coats"}, {"ocu46", "11. OcularTumors/MCP/ConjunctivalCarcinoma"},
    {"rev15", "12. RetinalVascular/FTG/1"}, {"rev16", "12. RetinalVascular/MCP/HypertensiveRetinopathy"},
    {"rev26", "12. RetinalVascular/MCP/FundusRetinopathy"}, {"rev53", "12. RetinalVascular/MCP/FundusProliferative"},
    {"acq23", "13. AcquiredMacular/FTG/2"}, {"acq24", "13. AcquiredMacular/FTG/1"},
    {"her26", "14. HereditaryFundus/MCP/RP"}, {"red35", "15. RetinalDetachment/MCP/RetinalDetachment"},
    {"str16", "16. Strabismus/FTG/1"},
};

// Splits in three steps: a row into levels at '|', a level into cells at ',', a cell into key and
// kind at the space. Indexes start at 0, so level 1 is index 0. Example: "bas29 R5" is the fifth
// cell of the fourth level in the first row, so table[0][3][4] gets key bas29, record
// PairsQuestion and pairNumber 5.
std::array<CategorySlots, kCategoryCount> Build() {
    std::array<CategorySlots, kCategoryCount> table{};
    // A multimap keeps entries with equal keys in the order they were inserted, and kImages goes
    // in from top to bottom. The two lids26 images therefore stay in bank order; a plain map would
    // drop the second one.
    std::multimap<std::string, std::string> images;
    for (auto& pair : kImages) images.emplace(pair[0], pair[1]);
    for (int c = 0; c < kCategoryCount; ++c) {
        std::stringstream levels(kRows[c]);
        std::string levelText;
        // The bound is tested before getline, so text past the fifth level is not read and nothing
        // is written outside the array. A row that runs short ends the loop and leaves the
        // remaining slots with empty strings and pairNumber 0. The literals of a row are joined
        // without a separator, so the '|' at the end of a source line is what keeps "bas27 F" and
        // "bas31 M" apart.
        for (int l = 0; l < 5 && std::getline(levels, levelText, '|'); ++l) {
            std::stringstream cells(levelText);
            std::string cell;
            for (int p = 0; p < 6 && std::getline(cells, cell, ','); ++p) {
                KeySlot& slot = table[c][l][p];
                // The first space divides the cell: in "bas19 F" it is at 5, which gives key
                // "bas19" and kind "F". No blank may follow a comma in kRows, because " bas12 M"
                // would have its first space at 0 and yield an empty key.
                auto space = cell.find(' ');
                slot.key = cell.substr(0, space);
                std::string kind = cell.substr(space + 1);
                // InstructionFor compares these names as text and RecordName returns the same
                // spellings, so a renamed kind has to change in all three places.
                if (kind == "M") slot.record = "MultipleChoiceQuestion";
                else if (kind == "I") slot.record = "MultipleChoicePhotoQuestion";
                else if (kind == "F") slot.record = "FillTheGapQuestion";
                else {
                    slot.record = "PairsQuestion";
                    // Turns the digit character into its value: "R4" gives '4' - '0' = 4. One
                    // digit is read, so a pair count above 9 would not fit this notation.
                    slot.pairNumber = kind[1] - '0';
                }
                // The other kinds skip the lookup, so an entry in kImages for an M or R cell would
                // have no effect.
                if (kind == "I" || kind == "F") {
                    // Images are listed in bank order, so the first unused one of a key is this one.
                    auto it = images.lower_bound(slot.key);
                    // lower_bound gives the first entry whose key is not less than the one sought,
                    // which may be another key or the end. If bas27 had no entry, the search would
                    // stop at bas28 and, without the comparison, take its image.
                    if (it != images.end() && it->first == slot.key) {
                        slot.image = it->second;
                        // Removing the used entry lets the next lookup of the same key find the
                        // next image: lids26 in level 2 gets Eyelids/MCP/Xanthelasma, lids26 in
                        // level 3 gets Eyelids/MCP/AnteriorBlepharitis. The path is copied first,
                        // since erase invalidates the iterator.
                        images.erase(it);
                    }
                }
            }
        }
    }
    return table;
}

}  // namespace

// The local static is built on the first call, once even if several threads arrive together, and
// later calls return the same table. References to its slots can be kept while the program runs.
const std::array<CategorySlots, kCategoryCount>& KeyTable() {
    static const auto table = Build();
    return table;
}

// The record kind decides first, so the key comparisons below are reached by fill-the-gap slots:
// bas27 gets the "Place" wording, while lids16 matches none of the listed keys and gets the "Drag"
// one. A slot whose record is still empty would also end at that last text. The texts are static,
// so the returned reference outlives the call.
const std::string& InstructionFor(const KeySlot& slot) {
    static const std::string mc = "Choose the correct answer", photo = "Choose the correct diagnosis",
                             pairs = "Tap the pairs", drag = "Drag correct answers onto the gaps",
                             place = "Place the correct answers onto the gaps", short_ = "Place the correct";
    if (slot.record == "MultipleChoiceQuestion") return mc;
    if (slot.record == "MultipleChoicePhotoQuestion") return photo;
    if (slot.record == "PairsQuestion") return pairs;
    if (slot.key == "bas19" || slot.key == "bas110") return short_;
    if (slot.key == "bas27" || slot.key == "bas310" || slot.key == "bas28") return place;
    return drag;
}

// Here level counts from 1, unlike the table index, so level 5 is index 4. bas210 and epi45 each
// stand once in the table and the key alone identifies them. rev56 stands in level 3 with three
// pairs and in level 5 with four, so category and level are needed to pick the second.
bool HasEmptyCall(Category c, int level, const std::string& key) {
    return key == "bas210" || key == "epi45" || (c == Category::RetinalVascular && level == 5 && key == "rev56");
}

}  // namespace fovea
