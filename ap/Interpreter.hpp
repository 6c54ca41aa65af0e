#pragma once
// Runs a .tflite model: the inference runtime behind the detector.
//
// Built on Arm NN and its TfLite parser. The model is parsed from its bytes, optimised for the
// first backend of the preference list that can run it and loaded; tensors are bound in the
// model's own order (subgraph 0). The runtime's shapes are fixed when the model is loaded, so an
// input can only be "resized" to the shape it already has.
//
// Failures never throw: Create returns null and the other operations return false, each with the
// reason in the engine log. Invoke is serialised per interpreter (the runtime must never run two
// workloads of one network at once). The runtime's own log output is silenced.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Halvorn::AP_RF_AR {

struct InterpreterOptions {
    // GPU acceleration requested: backends GpuAcc, CpuAcc, CpuRef in that order; without it
    // CpuAcc, CpuRef.
    bool useGpu = false;
    // An explicit backend preference (by Arm NN backend name) instead of the one above.
    std::vector<std::string> backends;

    std::vector<std::string> BackendPreference() const;
};

enum class TensorType { Float32, UInt8, Other };

struct TensorInfo {
    std::string name;
    std::vector<int> shape;
    TensorType type = TensorType::Other;
    // Quantised tensors: real value = scale * (q - zeroPoint).
    float scale = 0.0f;
    int zeroPoint = 0;

    // Product of the dimensions (1 for a scalar).
    int64_t elementCount() const;
    std::string ShapeText() const;
};

class Interpreter {
  public:
    // Null (the reason logged) when the bytes are no model that a preferred backend can run.
    static std::unique_ptr<Interpreter> Create(std::span<const uint8_t> model,
                                               const InterpreterOptions& options);
    ~Interpreter();
    Interpreter(const Interpreter&) = delete;
    Interpreter& operator=(const Interpreter&) = delete;

    int GetInputTensorCount() const;
    int GetOutputTensorCount() const;
    // index must be below the count.
    const TensorInfo& GetInputTensorInfo(int index) const;
    const TensorInfo& GetOutputTensorInfo(int index) const;
    // The backend the network was optimised for first (e.g. "CpuRef").
    const std::string& backend() const;

    // False unless shape is the tensor's own shape.
    bool ResizeInputTensor(int index, std::span<const int> shape);
    // Creates the input and output storage; the other calls below need it first.
    bool AllocateTensors();
    // Copies exactly the tensor's byte size (uint8 inputs).
    bool SetInputTensorData(int index, std::span<const uint8_t> data);
    bool Invoke();
    // Copies a float output of exactly destination.size() elements.
    bool GetOutputTensorData(int index, std::span<float> destination) const;

    // Unloads the network; every later call fails.
    void Dispose();
    bool disposed() const;

  private:
    struct Impl;
    explicit Interpreter(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace Halvorn::AP_RF_AR
