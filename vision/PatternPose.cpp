/*
 * Turns point pairs into a pose in three steps: image pixels become metres on a plane centred on
 * the image, OpenCV solves and refines the plane's rotation and translation, and the axes are
 * converted to the engine's. The output pose is written only on success, so a false result leaves
 * the caller's value as it was.
 */
#include "vision/PatternPose.hpp"

#include <opencv2/calib3d.hpp>

#include "engine/core/Quaternion.hpp"
#include "engine/core/Vector3.hpp"

namespace vision {

bool PatternPose::Estimate(const std::vector<cv::Point2f>& patternPoints,
                           const std::vector<cv::Point2f>& imagePoints, int width, int height,
                           Halvorn::engine::Vector2 size, const CameraIntrinsics& camera,
                           Halvorn::engine::Pose& pose) {
    if (patternPoints.size() < 4 || patternPoints.size() != imagePoints.size() || width <= 0 ||
        height <= 0 || !(size.x > 0.0f) || !(size.y > 0.0f))
        return false;
    // The image's plane in OpenCV's object convention: x right, y down, the centre at the origin.
    std::vector<cv::Point3d> object;
    object.reserve(patternPoints.size());
    std::vector<cv::Point2d> seen;
    seen.reserve(imagePoints.size());
    for (size_t i = 0; i < patternPoints.size(); ++i) {
        // Adding 0.5 measures from pixel centres. For 100 pixels across 0.2 m, pixel 0 lies at
        // -0.099 m and pixel 99 at +0.099 m. Z is 0 throughout because IPPE needs coplanar points.
        object.emplace_back(((patternPoints[i].x + 0.5) / width - 0.5) * size.x,
                            ((patternPoints[i].y + 0.5) / height - 0.5) * size.y, 0.0);
        seen.emplace_back(imagePoints[i].x, imagePoints[i].y);
    }
    const cv::Matx33d k(camera.fx, 0.0, camera.cx, 0.0, camera.fy, camera.cy, 0.0, 0.0, 1.0);
    cv::Mat rvec, tvec;
    try {
        if (!cv::solvePnP(object, seen, k, cv::noArray(), rvec, tvec, false, cv::SOLVEPNP_IPPE))
            return false;
        cv::solvePnPRefineLM(object, seen, k, cv::noArray(), rvec, tvec);
    } catch (const cv::Exception&) {
        return false;
    }
    cv::Matx33d r;
    cv::Rodrigues(rvec, r);
    const cv::Vec3d t(tvec.at<double>(0), tvec.at<double>(1), tvec.at<double>(2));
    // Written as a negation so that a NaN depth is refused too.
    if (!(t[2] > 0.0)) return false;
    // OpenCV's camera looks along +z with y down; the engine's has y up.
    auto toEngine = [](double x, double y, double z) {
        return Halvorn::engine::Vector3(static_cast<float>(x), static_cast<float>(-y),
                                        static_cast<float>(z));
    };
    const Halvorn::engine::Vector3 centre = toEngine(t[0], t[1], t[2]);
    // The columns of r are the image's axes seen from the camera. Column 1 points down the image,
    // so the top is its negative.
    const Halvorn::engine::Vector3 right = toEngine(r(0, 0), r(1, 0), r(2, 0));
    const Halvorn::engine::Vector3 top = -toEngine(r(0, 1), r(1, 1), r(2, 1));
    Halvorn::engine::Vector3 normal = Halvorn::engine::Vector3::Cross(right, top).normalized();
    // The side is chosen by the direction to the camera, which sits at the origin, not by the
    // order of the cross product.
    if (Halvorn::engine::Vector3::Dot(normal, centre) > 0.0f) normal = -normal;
    // The image faces the camera.
    if (Halvorn::engine::Vector3::Dot(normal, centre) >= 0.0f) return false;
    pose.position = centre;
    pose.rotation = Halvorn::engine::Quaternion::LookRotation(top, normal);
    return true;
}

}  // namespace vision
