/*
 * Builds the "detector" command with its two subcommands and turns their options into the option
 * structs of the dataset writer and the evaluation. CLI11 fills the bound values while parsing and
 * runs the chosen subcommand's callback afterwards, where values that depend on each other are
 * checked, defaults are resolved and the work is done. A failure is printed to standard error and
 * thrown as a CLI11 error that carries the exit code.
 */
#include "apps/DetectorCommand.hpp"

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "ap/AP_Detector.hpp"
#include "apps/DetectorDataset.hpp"
#include "apps/DetectorEvaluation.hpp"
#include "apps/ExitCode.hpp"
#include "engine/platform/AssetPath.hpp"
#include "sim/Scenario.hpp"

void AddDetectorCommand(CLI::App& app) {
    auto* cmd = app.add_subcommand(
        "detector", "The access-point detector: render its training pictures, evaluate a model");
    cmd->require_subcommand(1);

    // CLI11 keeps references to the bound values and runs the callbacks after this function has
    // returned, so the values live on the heap and each callback shares their ownership.
    auto data = std::make_shared<Halvorn::Apps::DetectorDataset::Options>();
    std::string folder;
    auto* dataset = cmd->add_subcommand(
        "dataset",
        "Render randomised rooms (access points, distractors, lighting, poses) into a folder of "
        "model inputs and labels (images.u8, labels.csv)");
    dataset->add_option("folder", data->folder, "Folder to write into")->required();
    dataset->add_option("-n,--count", data->count, "Pictures to render")
        ->capture_default_str()
        ->check(CLI::Range(1, 10000000));
    dataset->add_option("--seed", data->firstSeed, "Seed of the first picture (then +1 each)")
        ->capture_default_str();
    dataset->add_option("--size", data->size, "The model input's side in pixels")
        ->capture_default_str()
        ->check(CLI::Range(8, 1024));
    dataset->add_option("--negatives", data->negativeShare, "Share of distractor-only rooms")
        ->capture_default_str()
        ->check(CLI::Range(0.0, 1.0));
    dataset->add_option("--landscape", data->landscapeShare, "Share of landscape pictures")
        ->capture_default_str()
        ->check(CLI::Range(0.0, 1.0));
    dataset
        ->add_option("--short-side", data->shortSide, "The camera picture's short side in pixels")
        ->capture_default_str()
        ->check(CLI::Range(96, 2160));
    // The pair is parsed into its own vector, since the options hold two separate floats. It stays
    // empty when the option is not given, and the defaults of both floats then remain.
    auto distances = std::make_shared<std::vector<float>>();
    dataset
        ->add_option("--distance", *distances,
                     "The range of the camera's distance to the access point in metres, "
                     "MIN,MAX (default 0.5,5)")
        ->delimiter(',')
        ->expected(2)
        ->check(CLI::Range(0.2, 20.0));
    // Names are kept as text here and turned into kinds in the callback. Without the option the
    // list stays empty, which stands for every kind.
    auto kinds = std::make_shared<std::vector<std::string>>();
    dataset
        ->add_option("--distractors", *kinds,
                     "Only these kinds of distractor, comma-separated (whiteboard, paper, "
                     "ceiling_light_round, ceiling_light_square, smoke_detector, cable_tray, "
                     "poster; a kind named twice is drawn twice as often)")
        ->delimiter(',')
        ->check(CLI::Validator(
            [](const std::string& name) {
                // The same lookup serves as check and as conversion, so a name that passes here
                // can be dereferenced in the callback without another test.
                return Halvorn::Sim::Scenario::DistractorKindFromName(name)
                           ? std::string()
                           : name + " is not a kind of distractor";
            },
            "KIND"));
    dataset->add_option("--preview", data->previews, "Also write the first N pictures as PNG")
        ->check(CLI::NonNegativeNumber);
    dataset->callback([data, kinds, distances] {
        if (distances->size() == 2) {
            // Each value has passed its own range check, but their order can only be judged once
            // both are there: "5,0.5" is turned away here, while "2,2" is accepted.
            if ((*distances)[0] > (*distances)[1])
                throw CLI::ValidationError("--distance", "MIN must not exceed MAX");
            data->minDistance = (*distances)[0];
            data->maxDistance = (*distances)[1];
        }
        // Repeated names are kept as repeated entries, which is what gives a kind named twice its
        // double weight.
        for (const std::string& name : *kinds)
            data->distractorKinds.push_back(*Halvorn::Sim::Scenario::DistractorKindFromName(name));
        std::string error;
        if (!Halvorn::Apps::DetectorDataset::Write(*data, error)) {
            std::cerr << "halvorn-ar detector dataset: " << error << '\n';
            throw CLI::RuntimeError(ExitCode::CannotWrite);
        }
        std::cout << data->count << " pictures in " << data->folder.string() << '\n';
    });

    // The evaluation takes the label map as text, not as a path, so the path from the command line
    // goes into a separate string and the callback reads the file.
    auto eval = std::make_shared<Halvorn::Apps::DetectorEvaluation::Options>();
    auto labels = std::make_shared<std::string>();
    auto* evaluate = cmd->add_subcommand(
        "eval",
        "Evaluate a model on held-out renders: precision and recall by distance, tilt, size and "
        "orientation; false detections in distractor-only rooms; whole simulated visits");
    evaluate->add_option("--model", eval->model, "The .tflite model (default: the shipped one)")
        ->check(CLI::ExistingFile);
    evaluate->add_option("--labels", *labels, "Its label map (default: the shipped one)")
        ->check(CLI::ExistingFile);
    evaluate->add_option("--seed", eval->firstSeed, "First held-out seed")->capture_default_str();
    evaluate->add_option("--pictures", eval->pictures, "Pictures of rooms with an access point")
        ->capture_default_str()
        ->check(CLI::NonNegativeNumber);
    evaluate
        ->add_option("--distractor-frames", eval->distractorFrames,
                     "Frames of distractor-only rooms")
        ->capture_default_str()
        ->check(CLI::NonNegativeNumber);
    // Visits are numbered so that runs can divide them: 20 visits from number 0 and 20 from number
    // 20 use the same seeds as one run of 40.
    evaluate->add_option("--visits", eval->visits, "Simulated access-point visits")
        ->capture_default_str()
        ->check(CLI::NonNegativeNumber);
    evaluate
        ->add_option("--first-visit", eval->firstVisit,
                     "Number of the first visit (to share the visits out between runs)")
        ->capture_default_str()
        ->check(CLI::NonNegativeNumber);
    evaluate->callback([eval, labels] {
        using Halvorn::AP_RF_AR::AP_Detector;
        // The shipped model is looked up only when no path was given, so a run with its own model
        // does not depend on the asset.
        if (eval->model.empty())
            eval->model = Halvorn::engine::AssetPath::Resolve(AP_Detector::ShippedModelFileName);
        eval->labels = labels->empty()
                           ? AP_Detector::ReadAssetText(AP_Detector::ShippedLabelMapFileName)
                           : AP_Detector::ReadAssetText(*labels);
        std::string error;
        if (!Halvorn::Apps::DetectorEvaluation::Run(*eval, std::cout, error)) {
            std::cerr << "halvorn-ar detector eval: " << error << '\n';
            throw CLI::RuntimeError(ExitCode::BadInput);
        }
    });
}
