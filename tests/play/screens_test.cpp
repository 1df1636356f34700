// The quiz screens as laid out for a phone, and the sound effects' single source.
#include "support/app_fixture.h"
#include "scene/gap_positions.h"
#include "scene/reflow.h"

namespace fovea::testing {
namespace {

// Checks the quiz screens against fixed layout limits, the six gap places on a figure, and the
// audio source across a duplicate and a restart. The layout test shows each canvas or panel in
// turn, reflows it, and lets CollectButtons walk it for buttons; a hidden object ends that walk
// for its whole subtree. ScrolledBy then decides which limits hold for a button, and Separation
// measures how far apart two of them lie. The display is set on the shared world, so a layer has
// to be laid out again after each change of display.
void CollectButtons(Object& o, std::vector<Object*>& out) {
    if (!o.IsShown()) return;
    if (o.Get<Button>()) out.push_back(&o);
    for (auto& c : o.Children()) CollectButtons(*c, out);
}

// The distance between two rects, 0 when they touch or overlap.
float Separation(const Rect& a, const Rect& b) {
    // Two rects can be apart in one direction at most, so one difference is positive and the other
    // negative. With a from 0 to 100 and b starting at 130, dx is 30; overlapping rects make both
    // negative and the 0 wins.
    const float dx = std::max({0.0f, b.x - (a.x + a.w), a.x - (b.x + b.w)});
    const float dy = std::max({0.0f, b.y - (a.y + a.h), a.y - (b.y + b.h)});
    // Being clear on one axis is enough: rects 10 apart sideways and 30 apart in height count as
    // 30.
    return std::max(dx, dy);
}

// The scroll view a control moves with, if any.
const ScrollView* ScrolledBy(const Object& o) {
    // The walk starts at the parent, so an object that holds a scroll view itself is not counted
    // as scrolled by it.
    for (const Object* a = o.Parent(); a; a = a->Parent())
        if (const auto* v = a->Get<ScrollView>()) return v;
    return nullptr;
}

TEST_F(GameplayTest, EveryQuizControlIsALargeTargetOnTheCanvasAndApartFromTheOthers) {
    StartRun(Category::Basics, Level::one);
    // Five pairs fill the pairs screen's grid.
    ShowNext(MakeQuestion<PairsQuestion>("k", "i", "c", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"));
    std::vector<Object*> layers{QD().questionsCanvas, QD().FillTheGapCanvas, QD().multipleChoicePhotoCanvas,
                                QD().pairsCanvas, QD().LessonCompleteCanvas};
    for (Object* p : {QD().correctAnswerPanel, QD().wrongAnswerPanel, QD().correctAnswerPanelFTG, QD().wrongAnswerPanelFTG,
                      QD().mcpCorrectAnswerPanel, QD().mcpWrongAnswerPanel, QD().pCorrectAnswerPanel})
        layers.push_back(p);
    layers.push_back(QD().categoryCompletedCanvas);

    // A 16:9 phone, a 20:9 one, and the largest text on both.
    const struct {
        // The last entry is a 21:9 canvas, 2520 by 1080, at a text scale between the two extremes.
        float height, textScale;
    } displays[] = {{1920, 1}, {2400, 1}, {1920, 2}, {2400, 2}, {2520, 1.5f}};
    for (const auto& display : displays) {
        Display d = world->GetDisplay();
        d.height = display.height;
        d.textScale = display.textScale;
        world->SetDisplay(d);
        for (Object* layer : layers) {
            SCOPED_TRACE(layer->name + " on a 1080×" + std::to_string(static_cast<int>(display.height)) + " canvas at " +
                         std::to_string(static_cast<int>(display.textScale * 100)) + "%");
            // CollectButtons finds nothing in a hidden layer, so it is shown for the measurement
            // and hidden again afterwards.
            const bool wasShown = layer->IsShown();
            layer->Show();
            // No frame runs between the change of display and the measurement, so the layout is
            // run by hand, for the layer and its ancestors first.
            for (Object* a = layer; a; a = a->Parent())
                if (auto* r = a->Get<Reflow>()) r->Run();
            ReflowVisible(*layer);
            std::vector<Object*> buttons;
            CollectButtons(*layer, buttons);
            std::vector<Object*> targets;
            for (Object* b : buttons) {
                // The blank button lies behind the screen, the figure behind its gaps.
                if (b->name == "BlankButton" || b->name == "ftgImageGO") continue;
                const Rect r = b->WorldRect();
                EXPECT_GE(r.w, 132) << b->name;
                EXPECT_GE(r.h, 132) << b->name;
                EXPECT_TRUE(r.x >= 0 && r.x + r.w <= 1080) << b->name;
                // Controls of a scrolled part may lie below its fold; the others on the canvas.
                if (!ScrolledBy(*b)) EXPECT_TRUE(r.y >= 0 && r.y + r.h <= display.height) << b->name;
                targets.push_back(b);
            }
            for (size_t i = 0; i < targets.size(); ++i)
                for (size_t j = i + 1; j < targets.size(); ++j)
                    if (ScrolledBy(*targets[i]) == ScrolledBy(*targets[j]))
                        EXPECT_GE(Separation(targets[i]->WorldRect(), targets[j]->WorldRect()), 24 - 0.01f)
                            << targets[i]->name << " and " << targets[j]->name;
            if (!wasShown) layer->Hide();
        }
    }
}

TEST(GameplayGapPositions, SixChipsOnTheFigureEdgesClockwiseFromTopLeft) {
    const Rect figure{0, 0, 1200, 1000};
    Vec2 centre[6];
    for (int n = 1; n <= 6; ++n) {
        const Rect r = gaps::GapRect(figure, n);
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= figure.w && r.y + r.h <= figure.h) << n;
        EXPECT_TRUE(r.x == 0 || r.x + r.w == figure.w) << "gap " << n << " sits on an edge";
        centre[n - 1] = r.Centre();
        const Vec2 end = gaps::GapInnerEnd(n);
        // GapInnerEnd gives fractions of the figure. The end must lie on a side of the chip but
        // not at 0 or 1200, which leaves the side turned towards the figure's middle.
        const float ex = end.x * figure.w;
        EXPECT_TRUE(ex == r.x || ex == r.x + r.w) << n;
        EXPECT_NE(ex, 0.0f) << "the inner end faces the figure";
        EXPECT_NE(ex, figure.w);
    }
    // 1 top-left, 2 top-right, 3 right, 4 bottom-right, 5 bottom-left, 6 left.
    EXPECT_LT(centre[0].x, 600);
    EXPECT_GT(centre[1].x, 600);
    EXPECT_EQ(centre[0].y, centre[1].y);
    EXPECT_GT(centre[2].x, 600);
    EXPECT_GT(centre[2].y, centre[1].y);
    EXPECT_GT(centre[3].y, centre[2].y);
    EXPECT_GT(centre[3].x, 600);
    EXPECT_EQ(centre[4].y, centre[3].y);
    EXPECT_LT(centre[4].x, 600);
    EXPECT_EQ(centre[5].y, centre[2].y);
    EXPECT_LT(centre[5].x, 600);
}

TEST_F(GameplayTest, OneSoundSourceServesTheAppAndARestartSetsItUpAgain) {
    AudioSource* source = Find("GameAudioSource")->Get<AudioSource>();
    ASSERT_TRUE(AudioManager::Initialized());
    EXPECT_EQ(AudioManager::audioSource, source);

    auto& second = world->Root().CreateChild("secondAudio");
    second.Add<AudioSource>();
    second.Add<GameAudioSource>();
    // The duplicate is looked for after one frame has run.
    Advance(1.0 / 60);
    EXPECT_EQ(Find("secondAudio"), nullptr) << "a second source destroys itself";
    EXPECT_EQ(AudioManager::audioSource, source);

    source->volume = 0.5f;
    AudioManager::Play(AudioClipName::WrongAnswer);
    AudioManager::Play(AudioClipName::CorrectAnswer);
    ASSERT_EQ(audio.played.size(), 2u);
    EXPECT_EQ(audio.played[0].path, "Audio/wrong2");
    EXPECT_EQ(audio.played[0].volume, 0.5f);
    EXPECT_EQ(audio.played[1].path, "Audio/correct");

    RestartApp();
    ASSERT_TRUE(AudioManager::Initialized());
    // The source is looked up afresh, because the earlier pointer belongs to the app before the
    // restart.
    EXPECT_EQ(AudioManager::audioSource, Find("GameAudioSource")->Get<AudioSource>());
    AudioManager::Play(AudioClipName::LevelComplete);
    EXPECT_EQ(audio.played.back().path, "Audio/tada");
}

}  // namespace
}  // namespace fovea::testing
