#!/usr/bin/python3
"""Writes the access-point detector model (.tflite) and its label map from a description.

    make_detector_model.py [DESCRIPTION] [--model OUT.tflite] [--labels OUT.txt]

Defaults: tools/detector_model/ap_detector.json -> assets/models/ap_detector.tflite and
assets/models/labelmap.txt. The output is a pure function of the description: running the tool
again gives the same bytes.

The graph (all activations uint8, scale 1/255, zero point 0, so they stand for 0..1):

    image (1, H, W, 3)
      -> CONV_2D 1x1, fused ReLU: channel 0 is the background (always 0), channel c + 1 is the
         colour key of class c
      -> per level: DEPTHWISE_CONV_2D size x size, stride, VALID, every weight
         level weight / size^2 (a box filter: the anchor's mean key value, times the weight)
         -> RESHAPE (1, cells, C + 1)
      -> CONCATENATION on axis 1: class predictions (1, anchors, C + 1)
      -> TFLite_Detection_PostProcess (custom op) with constant box encodings (all zero: every
         box is its anchor) and the anchors: outputs boxes (1, D, 4), classes (1, D),
         scores (1, D), count (1), float32.

Needs Debian's python3-flatbuffers (the builder and FlexBuffers). The table layouts below are the
parts of the TensorFlow Lite flatbuffer schema (version 3) that this graph uses; each constant is
the field's id in its table.
"""

import argparse
import json
import math
import os
import struct
import sys

import flatbuffers
from flatbuffers import flexbuffers

# --- schema subset -------------------------------------------------------------------------------
FILE_IDENTIFIER = b"TFL3"
SCHEMA_VERSION = 3

# TensorType
FLOAT32, INT32, UINT8 = 0, 2, 3
# BuiltinOperator
OP_CONCATENATION, OP_CONV_2D, OP_DEPTHWISE_CONV_2D, OP_RESHAPE, OP_CUSTOM = 2, 3, 4, 22, 32
# BuiltinOptions union members
OPT_CONV_2D, OPT_DEPTHWISE_CONV_2D, OPT_CONCATENATION, OPT_RESHAPE = 1, 2, 10, 17
# Padding, ActivationFunctionType
PADDING_VALID = 1
ACT_NONE, ACT_RELU = 0, 1

# table Model
MODEL_VERSION, MODEL_OPERATOR_CODES, MODEL_SUBGRAPHS, MODEL_DESCRIPTION, MODEL_BUFFERS = range(5)
MODEL_FIELDS = 7
# table OperatorCode
OPCODE_BUILTIN_CODE, OPCODE_CUSTOM_CODE, OPCODE_VERSION = range(3)
OPCODE_FIELDS = 3
# table SubGraph
SUBGRAPH_TENSORS, SUBGRAPH_INPUTS, SUBGRAPH_OUTPUTS, SUBGRAPH_OPERATORS, SUBGRAPH_NAME = range(5)
SUBGRAPH_FIELDS = 5
# table Tensor
TENSOR_SHAPE, TENSOR_TYPE, TENSOR_BUFFER, TENSOR_NAME, TENSOR_QUANTIZATION = range(5)
TENSOR_FIELDS = 6
# table QuantizationParameters
QUANT_MIN, QUANT_MAX, QUANT_SCALE, QUANT_ZERO_POINT = range(4)
QUANT_FIELDS = 7
# table Operator
OPERATOR_OPCODE_INDEX, OPERATOR_INPUTS, OPERATOR_OUTPUTS = range(3)
OPERATOR_BUILTIN_OPTIONS_TYPE, OPERATOR_BUILTIN_OPTIONS, OPERATOR_CUSTOM_OPTIONS = 3, 4, 5
OPERATOR_FIELDS = 7
# table Buffer
BUFFER_DATA = 0
BUFFER_FIELDS = 1
# table Conv2DOptions
CONV_PADDING, CONV_STRIDE_W, CONV_STRIDE_H, CONV_ACTIVATION = range(4)
CONV_FIELDS = 6
# table DepthwiseConv2DOptions
DW_PADDING, DW_STRIDE_W, DW_STRIDE_H, DW_DEPTH_MULTIPLIER, DW_ACTIVATION = range(5)
DW_FIELDS = 7
# table ConcatenationOptions
CONCAT_AXIS, CONCAT_ACTIVATION = range(2)
CONCAT_FIELDS = 2
# table ReshapeOptions
RESHAPE_NEW_SHAPE = 0
RESHAPE_FIELDS = 1

POSTPROCESS_OP = "TFLite_Detection_PostProcess"
ACTIVATION_SCALE = 1.0 / 255.0


class Graph:
    """Tensors, constant buffers and operators, in the order they are added."""

    def __init__(self):
        self.tensors = []  # dicts: name, shape, type, buffer, scale, zero_point
        self.buffers = [b""]  # buffer 0: no data (activations)
        self.opcodes = []  # (builtin code, custom code or None)
        self.operators = []  # dicts: opcode, inputs, outputs, options

    def tensor(self, name, shape, ttype, scale=None, zero_point=None, data=None):
        buffer = 0
        if data is not None:
            self.buffers.append(data)
            buffer = len(self.buffers) - 1
        self.tensors.append(dict(name=name, shape=list(shape), type=ttype, buffer=buffer,
                                 scale=scale, zero_point=zero_point))
        return len(self.tensors) - 1

    def activation(self, name, shape):
        return self.tensor(name, shape, UINT8, ACTIVATION_SCALE, 0)

    def operator(self, builtin, inputs, outputs, options=None, custom=None):
        key = (builtin, custom)
        if key not in self.opcodes:
            self.opcodes.append(key)
        self.operators.append(dict(opcode=self.opcodes.index(key), inputs=inputs, outputs=outputs,
                                   options=options, custom=custom))


def quantize_weights(values):
    """Asymmetric uint8 with zero point 128 and the scale that fits the largest magnitude."""
    largest = max(abs(v) for v in values)
    scale = largest / 127.0 if largest > 0 else 1.0
    return scale, bytes(min(255, max(0, round(v / scale) + 128)) for v in values)


def int32_bytes(values):
    return struct.pack("<%di" % len(values), *values)


def float32_bytes(values):
    return struct.pack("<%df" % len(values), *values)


def build_graph(desc):
    width = int(desc["input"]["width"])
    height = int(desc["input"]["height"])
    if width != height:
        sys.exit("the anchor levels assume a square input")
    classes = desc["classes"]
    channels = len(classes) + 1  # background first
    g = Graph()

    image = g.activation("image", [1, height, width, 3])

    # Colour keys: one 1x1 convolution, output channel 0 the background.
    weights = [0.0, 0.0, 0.0]
    biases = [0.0]
    for cls in classes:
        if len(cls["weights"]) != 3:
            sys.exit("class %r: a colour key has three weights (r, g, b)" % cls["label"])
        weights += [float(w) for w in cls["weights"]]
        biases.append(float(cls["bias"]))
    w_scale, w_data = quantize_weights(weights)
    b_scale = ACTIVATION_SCALE * w_scale
    key_w = g.tensor("keys/weights", [channels, 1, 1, 3], UINT8, w_scale, 128, w_data)
    key_b = g.tensor("keys/bias", [channels], INT32, b_scale, 0,
                     int32_bytes([round(b / b_scale) for b in biases]))
    keys = g.activation("keys", [1, height, width, channels])
    g.operator(OP_CONV_2D, [image, key_w, key_b], [keys],
               (OPT_CONV_2D, dict(padding=PADDING_VALID, stride=1, activation=ACT_RELU)))

    # Anchor levels: box filters over the keys. An anchor scores the mean key value over its
    # square times its level's weight; the weights grow with the anchor size, so that among the
    # anchors an object covers completely the largest wins.
    anchors = []
    level_outputs = []
    for n, level in enumerate(desc["levels"]):
        size, stride, weight = int(level["size"]), int(level["stride"]), float(level["weight"])
        if size > width or (width - size) % stride != 0:
            sys.exit("level %d: size %d and stride %d do not tile %d" % (n, size, stride, width))
        cells = (width - size) // stride + 1
        # Every tap is 255 in units of weight / (size^2 * 255): exactly weight / size^2.
        dw_scale = weight / (size * size * 255.0)
        dw_data = bytes(([0] + [255] * (channels - 1)) * (size * size))
        dw_w = g.tensor("level%d/weights" % n, [1, size, size, channels], UINT8, dw_scale, 0,
                        dw_data)
        dw_b = g.tensor("level%d/bias" % n, [channels], INT32, ACTIVATION_SCALE * dw_scale, 0,
                        int32_bytes([0] * channels))
        scored = g.activation("level%d/scores" % n, [1, cells, cells, channels])
        g.operator(OP_DEPTHWISE_CONV_2D, [keys, dw_w, dw_b], [scored],
                   (OPT_DEPTHWISE_CONV_2D, dict(padding=PADDING_VALID, stride=stride,
                                                activation=ACT_NONE)))
        flat_shape = [1, cells * cells, channels]
        flat = g.activation("level%d/scores_flat" % n, flat_shape)
        g.operator(OP_RESHAPE, [scored], [flat], (OPT_RESHAPE, dict(new_shape=flat_shape)))
        level_outputs.append(flat)
        for row in range(cells):
            for col in range(cells):
                anchors += [(row * stride + size / 2.0) / height,
                            (col * stride + size / 2.0) / width,
                            size / float(height), size / float(width)]
    count = len(anchors) // 4

    scores = g.activation("class_predictions", [1, count, channels])
    g.operator(OP_CONCATENATION, level_outputs, [scores],
               (OPT_CONCATENATION, dict(axis=1, activation=ACT_NONE)))

    boxes_in = g.tensor("box_encodings", [1, count, 4], FLOAT32, data=float32_bytes(
        [0.0] * (count * 4)))
    anchor_t = g.tensor("anchors", [count, 4], FLOAT32, data=float32_bytes(anchors))

    post = desc["postprocess"]
    detections = int(post["max_detections"])
    out_boxes = g.tensor(POSTPROCESS_OP, [1, detections, 4], FLOAT32)
    out_classes = g.tensor(POSTPROCESS_OP + ":1", [1, detections], FLOAT32)
    out_scores = g.tensor(POSTPROCESS_OP + ":2", [1, detections], FLOAT32)
    out_count = g.tensor(POSTPROCESS_OP + ":3", [1], FLOAT32)
    custom = flexbuffers.Dumps({
        "max_detections": detections,
        "max_classes_per_detection": 1,
        "detections_per_class": detections,
        "use_regular_nms": False,
        "nms_score_threshold": float(post["nms_score_threshold"]),
        "nms_iou_threshold": float(post["nms_iou_threshold"]),
        "num_classes": len(classes),
        "y_scale": float(post["y_scale"]),
        "x_scale": float(post["x_scale"]),
        "h_scale": float(post["h_scale"]),
        "w_scale": float(post["w_scale"]),
    })
    g.operator(OP_CUSTOM, [boxes_in, scores, anchor_t],
               [out_boxes, out_classes, out_scores, out_count], custom=POSTPROCESS_OP,
               options=("custom", bytes(custom)))
    return g, [image], [out_boxes, out_classes, out_scores, out_count]


# --- flatbuffer writing --------------------------------------------------------------------------

def int32_vector(b, values):
    b.StartVector(4, len(values), 4)
    for v in reversed(values):
        b.PrependInt32(v)
    return b.EndVector()


def float32_vector(b, values):
    b.StartVector(4, len(values), 4)
    for v in reversed(values):
        b.PrependFloat32(v)
    return b.EndVector()


def int64_vector(b, values):
    b.StartVector(8, len(values), 8)
    for v in reversed(values):
        b.PrependInt64(v)
    return b.EndVector()


def byte_vector(b, data, alignment):
    b.StartVector(1, len(data), alignment)
    for v in reversed(data):
        b.PrependUint8(v)
    return b.EndVector()


def offset_vector(b, offsets):
    b.StartVector(4, len(offsets), 4)
    for o in reversed(offsets):
        b.PrependUOffsetTRelative(o)
    return b.EndVector()


def write_options(b, kind, o):
    if kind == OPT_CONV_2D:
        b.StartObject(CONV_FIELDS)
        b.PrependInt8Slot(CONV_PADDING, o["padding"], 0)
        b.PrependInt32Slot(CONV_STRIDE_W, o["stride"], 0)
        b.PrependInt32Slot(CONV_STRIDE_H, o["stride"], 0)
        b.PrependInt8Slot(CONV_ACTIVATION, o["activation"], 0)
        return b.EndObject()
    if kind == OPT_DEPTHWISE_CONV_2D:
        b.StartObject(DW_FIELDS)
        b.PrependInt8Slot(DW_PADDING, o["padding"], 0)
        b.PrependInt32Slot(DW_STRIDE_W, o["stride"], 0)
        b.PrependInt32Slot(DW_STRIDE_H, o["stride"], 0)
        b.PrependInt32Slot(DW_DEPTH_MULTIPLIER, 1, 0)
        b.PrependInt8Slot(DW_ACTIVATION, o["activation"], 0)
        return b.EndObject()
    if kind == OPT_CONCATENATION:
        b.StartObject(CONCAT_FIELDS)
        b.PrependInt32Slot(CONCAT_AXIS, o["axis"], 0)
        b.PrependInt8Slot(CONCAT_ACTIVATION, o["activation"], 0)
        return b.EndObject()
    if kind == OPT_RESHAPE:
        shape = int32_vector(b, o["new_shape"])
        b.StartObject(RESHAPE_FIELDS)
        b.PrependUOffsetTRelativeSlot(RESHAPE_NEW_SHAPE, shape, 0)
        return b.EndObject()
    raise ValueError(kind)


def serialize(g, inputs, outputs, name, about):
    b = flatbuffers.Builder(1 << 16)

    buffers = []
    for data in g.buffers:
        vec = byte_vector(b, data, 16) if data else None
        b.StartObject(BUFFER_FIELDS)
        if vec is not None:
            b.PrependUOffsetTRelativeSlot(BUFFER_DATA, vec, 0)
        buffers.append(b.EndObject())

    tensors = []
    for t in g.tensors:
        tname = b.CreateString(t["name"])
        shape = int32_vector(b, t["shape"])
        quant = None
        if t["scale"] is not None:
            scale = float32_vector(b, [t["scale"]])
            zero = int64_vector(b, [t["zero_point"]])
            b.StartObject(QUANT_FIELDS)
            b.PrependUOffsetTRelativeSlot(QUANT_SCALE, scale, 0)
            b.PrependUOffsetTRelativeSlot(QUANT_ZERO_POINT, zero, 0)
            quant = b.EndObject()
        b.StartObject(TENSOR_FIELDS)
        b.PrependUOffsetTRelativeSlot(TENSOR_SHAPE, shape, 0)
        b.PrependInt8Slot(TENSOR_TYPE, t["type"], 0)
        b.PrependUint32Slot(TENSOR_BUFFER, t["buffer"], 0)
        b.PrependUOffsetTRelativeSlot(TENSOR_NAME, tname, 0)
        if quant is not None:
            b.PrependUOffsetTRelativeSlot(TENSOR_QUANTIZATION, quant, 0)
        tensors.append(b.EndObject())

    operators = []
    for op in g.operators:
        ins = int32_vector(b, op["inputs"])
        outs = int32_vector(b, op["outputs"])
        kind, body = op["options"]
        custom = None
        builtin = None
        if kind == "custom":
            custom = byte_vector(b, body, 1)
        else:
            builtin = write_options(b, kind, body)
        b.StartObject(OPERATOR_FIELDS)
        b.PrependUint32Slot(OPERATOR_OPCODE_INDEX, op["opcode"], 0)
        b.PrependUOffsetTRelativeSlot(OPERATOR_INPUTS, ins, 0)
        b.PrependUOffsetTRelativeSlot(OPERATOR_OUTPUTS, outs, 0)
        if builtin is not None:
            b.PrependUint8Slot(OPERATOR_BUILTIN_OPTIONS_TYPE, kind, 0)
            b.PrependUOffsetTRelativeSlot(OPERATOR_BUILTIN_OPTIONS, builtin, 0)
        if custom is not None:
            b.PrependUOffsetTRelativeSlot(OPERATOR_CUSTOM_OPTIONS, custom, 0)
        operators.append(b.EndObject())

    sub_name = b.CreateString(name)
    tensor_vec = offset_vector(b, tensors)
    in_vec = int32_vector(b, inputs)
    out_vec = int32_vector(b, outputs)
    op_vec = offset_vector(b, operators)
    b.StartObject(SUBGRAPH_FIELDS)
    b.PrependUOffsetTRelativeSlot(SUBGRAPH_TENSORS, tensor_vec, 0)
    b.PrependUOffsetTRelativeSlot(SUBGRAPH_INPUTS, in_vec, 0)
    b.PrependUOffsetTRelativeSlot(SUBGRAPH_OUTPUTS, out_vec, 0)
    b.PrependUOffsetTRelativeSlot(SUBGRAPH_OPERATORS, op_vec, 0)
    b.PrependUOffsetTRelativeSlot(SUBGRAPH_NAME, sub_name, 0)
    subgraph = b.EndObject()

    opcodes = []
    for builtin, custom_code in g.opcodes:
        code_name = b.CreateString(custom_code) if custom_code else None
        b.StartObject(OPCODE_FIELDS)
        b.PrependInt8Slot(OPCODE_BUILTIN_CODE, builtin, 0)
        if code_name is not None:
            b.PrependUOffsetTRelativeSlot(OPCODE_CUSTOM_CODE, code_name, 0)
        b.PrependInt32Slot(OPCODE_VERSION, 1, 1)
        opcodes.append(b.EndObject())

    description = b.CreateString(about)
    opcode_vec = offset_vector(b, opcodes)
    subgraph_vec = offset_vector(b, [subgraph])
    buffer_vec = offset_vector(b, buffers)
    b.StartObject(MODEL_FIELDS)
    b.PrependUint32Slot(MODEL_VERSION, SCHEMA_VERSION, 0)
    b.PrependUOffsetTRelativeSlot(MODEL_OPERATOR_CODES, opcode_vec, 0)
    b.PrependUOffsetTRelativeSlot(MODEL_SUBGRAPHS, subgraph_vec, 0)
    b.PrependUOffsetTRelativeSlot(MODEL_DESCRIPTION, description, 0)
    b.PrependUOffsetTRelativeSlot(MODEL_BUFFERS, buffer_vec, 0)
    model = b.EndObject()
    b.Finish(model, file_identifier=FILE_IDENTIFIER)
    return bytes(b.Output())


def label_map(desc):
    # Line 0 is a placeholder: class index i is line i + 1.
    return "".join(line + "\n" for line in ["???"] + [c["label"] for c in desc["classes"]])


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(here))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("description", nargs="?", default=os.path.join(here, "ap_detector.json"))
    parser.add_argument("--model", default=os.path.join(root, "assets", "models",
                                                        "ap_detector.tflite"))
    parser.add_argument("--labels", default=os.path.join(root, "assets", "models",
                                                         "labelmap.txt"))
    args = parser.parse_args()

    with open(args.description, encoding="utf-8") as f:
        desc = json.load(f)
    graph, inputs, outputs = build_graph(desc)
    model = serialize(graph, inputs, outputs, desc["name"], desc["about"])
    with open(args.model, "wb") as f:
        f.write(model)
    with open(args.labels, "w", encoding="utf-8", newline="\n") as f:
        f.write(label_map(desc))
    print("%s: %d bytes, %d tensors, %d operators, %d anchors" % (
        args.model, len(model), len(graph.tensors), len(graph.operators),
        graph.tensors[graph.operators[-1]["inputs"][2]]["shape"][0]))


if __name__ == "__main__":
    main()
