// Hinge angles and their sign: a limb turned about its hinge axis reads the turn it made, by
// glm's rule (positive angleAxis), and its limits bite on the side they name. Ragdoll data sets
// knee and elbow limits by this sign, so a flipped sign would bend every knee the wrong way.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

#include "PhysicsTestSupport.h"
#include "engine/physics/Joint.h"

namespace {

using engine::Entity;
using engine::HingeJoint;
using engine::RigidBody;
using engine::TestWorld;

struct SignCase {
    const char* name;
    glm::vec3 axis;
    float spin;  // rad/s about the axis
};

class HingeAngleSign : public testing::TestWithParam<SignCase> {};

TEST_P(HingeAngleSign, ReadsTheTurnAboutItsAxisAndLimitsThatSide) {
    const SignCase& c = GetParam();
    for (bool limited : {false, true}) {
        SCOPED_TRACE(limited ? "limited" : "free");
        TestWorld w;
        Entity* limb = w.CreateEntity("Limb");
        limb->GetTransform().SetPosition({0, 4.5f, 0});
        auto* body = limb->Add<RigidBody>();
        body->SetMass(2.0f);
        body->SetUseGravity(false);
        limb->Add<engine::BoxShape>(glm::vec3(0.2f, 1.0f, 0.2f));
        auto* hinge = limb->Add<HingeJoint>();
        hinge->Joint::settings.anchor = {0, 0.5f, 0};
        hinge->Joint::settings.axis = c.axis;
        // Limited: only the side away from the spin is open, so the spin runs into the limit.
        hinge->settings.useLimits = limited;
        hinge->settings.lowLimit = c.spin > 0 ? -1.0f : -0.3f;
        hinge->settings.highLimit = c.spin > 0 ? 0.3f : 1.0f;
        w.StepFrames(1);
        ASSERT_TRUE(hinge->IsFormed());
        body->SetAngularVelocity(glm::normalize(c.axis) * c.spin);
        float extreme = 0.0f;
        for (int i = 0; i < 20; ++i) {
            w.StepFrames(1);
            extreme = c.spin > 0 ? std::max(extreme, hinge->Angle()) : std::min(extreme, hinge->Angle());
        }
        const glm::quat q = limb->GetTransform().Rotation();
        const float turned = 2.0f * std::atan2(glm::dot(glm::vec3(q.x, q.y, q.z), glm::normalize(c.axis)), q.w);
        EXPECT_NEAR(hinge->Angle(), turned, 0.05f);
        if (limited) {
            EXPECT_LT(std::abs(extreme), 0.3f + 0.15f) << "the limit on the spin's side held";
        } else {
            EXPECT_GT(extreme * c.spin, 0.2f) << "the angle grows the way the limb spins";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, HingeAngleSign,
                         testing::Values(SignCase{"PlusX", {1, 0, 0}, 2.0f}, SignCase{"MinusX", {1, 0, 0}, -2.0f},
                                         SignCase{"PlusY", {0, 1, 0}, 2.0f}, SignCase{"PlusZ", {0, 0, 1}, 2.0f},
                                         SignCase{"MinusZ", {0, 0, 1}, -2.0f}),
                         [](const testing::TestParamInfo<SignCase>& i) { return std::string(i.param.name); });

}  // namespace
