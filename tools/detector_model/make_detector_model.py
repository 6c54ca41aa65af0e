#!/usr/bin/python3
"""Writes a detector model (.tflite) and its label map from a description.

    make_detector_model.py [DESCRIPTION] [--model OUT.tflite] [--labels OUT.txt]

Default: the trained access-point detector, tools/detector_model/ap_detector_weights.json (the
output of train_detector.py) -> assets/models/ap_detector.tflite and assets/models/labelmap.txt.
The output is a pure function of the description: running the tool again gives the same bytes.

Two kinds of description:

* A trained detector (train_detector.py's output: "backbone", "heads", "anchors"), every weight
  already quantised. The graph (activations uint8; the image at scale 1/255):

      image (1, H, W, 3), the description's input size (128 x 128 for the shipped one)
        -> CONV_2D / DEPTHWISE_CONV_2D (SAME padding, fused ReLU6) ... the backbone
        -> per head: DEPTHWISE_CONV_2D 3x3 (ReLU6) on its feature map, then two 1x1 CONV_2D:
           box encodings (4 per anchor) and class logits (2 per anchor), each -> RESHAPE
        -> CONCATENATION of the boxes (1, anchors, 4) and of the logits (1, anchors, 2)
        -> LOGISTIC on the logits (scale 1/256)
        -> TFLite_Detection_PostProcess (custom op) with the anchors: boxes (1, 10, 4),
           classes (1, 10), scores (1, 10), count (1), float32.

* A colour key ("classes" with colour weights, "levels"): a model without training for tests of
  the plumbing. Each class is a colour key: relu(weights . rgb + bias) with rgb in 0..1; an
  anchor scores the mean key over its square times its level's weight:

      image (1, H, W, 3)
        -> CONV_2D 1x1, fused ReLU: channel 0 the background (always 0), channel c + 1 class c
        -> per level: DEPTHWISE_CONV_2D size x size, stride, VALID (a box filter) -> RESHAPE
        -> CONCATENATION: class predictions (1, anchors, C + 1)
        -> TFLite_Detection_PostProcess with constant box encodings (every box is its anchor).

Needs Debian's python3-flatbuffers (the builder and FlexBuffers). The table layouts below are the
parts of the TensorFlow Lite flatbuffer schema (version 3) that these graphs use; each constant is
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
OP_CONCATENATION, OP_CONV_2D, OP_DEPTHWISE_CONV_2D, OP_LOGISTIC, OP_RESHAPE, OP_CUSTOM = (
    2, 3, 4, 14, 22, 32)
# BuiltinOptions union members
OPT_CONV_2D, OPT_DEPTHWISE_CONV_2D, OPT_CONCATENATION, OPT_RESHAPE = 1, 2, 10, 17
# Padding, ActivationFunctionType
PADDING_SAME, PADDING_VALID = 0, 1
ACT_NONE, ACT_RELU, ACT_RELU6 = 0, 1, 3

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

    outputs = postprocess(g, desc, boxes_in, scores, anchor_t, len(classes))
    return g, [image], outputs


def postprocess(g, desc, boxes_in, scores, anchor_t, num_classes):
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
        "num_classes": num_classes,
        "y_scale": float(post["y_scale"]),
        "x_scale": float(post["x_scale"]),
        "h_scale": float(post["h_scale"]),
        "w_scale": float(post["w_scale"]),
    })
    g.operator(OP_CUSTOM, [boxes_in, scores, anchor_t],
               [out_boxes, out_classes, out_scores, out_count], custom=POSTPROCESS_OP,
               options=("custom", bytes(custom)))
    return [out_boxes, out_classes, out_scores, out_count]


def build_trained_graph(desc):
    """The trained detector: every weight in the description is already an 8-bit integer."""
    size = int(desc["input"]["width"])
    if size != int(desc["input"]["height"]):
        sys.exit("the anchor grid assumes a square input")
    g = Graph()
    image = g.tensor("image", [1, size, size, 3], UINT8, float(desc["input"]["scale"]),
                     int(desc["input"]["zero"]))

    def conv_layer(name, x, x_shape, layer):
        kind = layer["kind"]
        shape = [int(v) for v in layer["shape"]]
        data = layer["weights"]
        if len(data) != math.prod(shape) or not all(0 <= v <= 255 for v in data):
            sys.exit("%s: %d weights in 0..255 expected" % (name, math.prod(shape)))
        w = g.tensor(name + "/weights", shape, UINT8, float(layer["weight_scale"]),
                     int(layer["weight_zero"]), bytes(data))
        out_channels = shape[3] if kind == "depthwise" else shape[0]
        if len(layer["bias"]) != out_channels:
            sys.exit("%s: %d biases expected" % (name, out_channels))
        in_scale = g.tensors[x]["scale"]
        b = g.tensor(name + "/bias", [out_channels], INT32, in_scale * float(layer["weight_scale"]),
                     0, int32_bytes([int(v) for v in layer["bias"]]))
        stride = int(layer["stride"])
        out_size = (x_shape[1] + stride - 1) // stride
        out_shape = [1, out_size, out_size, out_channels]
        y = g.tensor(name, out_shape, UINT8, float(layer["output_scale"]),
                     int(layer["output_zero"]))
        act = ACT_RELU6 if layer["relu6"] else ACT_NONE
        if kind == "depthwise":
            g.operator(OP_DEPTHWISE_CONV_2D, [x, w, b], [y],
                       (OPT_DEPTHWISE_CONV_2D, dict(padding=PADDING_SAME, stride=stride,
                                                    activation=act)))
        else:
            g.operator(OP_CONV_2D, [x, w, b], [y],
                       (OPT_CONV_2D, dict(padding=PADDING_SAME, stride=stride, activation=act)))
        return y, out_shape

    x, shape = image, [1, size, size, 3]
    features = {}
    for i, layer in enumerate(desc["backbone"]):
        x, shape = conv_layer("backbone%d" % i, x, shape, layer)
        features[i] = (x, shape)

    box_parts, class_parts, anchors = [], [], []
    heads, levels = desc["heads"], desc["anchors"]
    if len(heads) != len(levels):
        sys.exit("one anchor level per head")
    for n, (head, level) in enumerate(zip(heads, levels)):
        f, f_shape = features[int(head["feature"])]
        cells, shapes = int(level["cells"]), level["shapes"]
        if f_shape[1] != cells:
            sys.exit("head %d: a %d x %d feature map for %d cells" % (n, f_shape[1], f_shape[1],
                                                                      cells))
        h, h_shape = conv_layer("head%d/depthwise" % n, f, f_shape, head["depthwise"])
        count = cells * cells * len(shapes)
        for key, width, parts in (("boxes", 4, box_parts), ("classes", 2, class_parts)):
            y, y_shape = conv_layer("head%d/%s" % (n, key), h, h_shape, head[key])
            flat_shape = [1, count, width]
            flat = g.tensor("head%d/%s_flat" % (n, key), flat_shape, UINT8,
                            g.tensors[y]["scale"], g.tensors[y]["zero_point"])
            g.operator(OP_RESHAPE, [y], [flat], (OPT_RESHAPE, dict(new_shape=flat_shape)))
            parts.append(flat)
        for row in range(cells):
            for col in range(cells):
                for ah, aw in shapes:
                    anchors += [(row + 0.5) / cells, (col + 0.5) / cells, float(ah), float(aw)]
    count = len(anchors) // 4
    boxes_q, logits_q = desc["box_encodings"], desc["class_logits"]
    boxes = g.tensor("box_encodings", [1, count, 4], UINT8, float(boxes_q["scale"]),
                     int(boxes_q["zero"]))
    g.operator(OP_CONCATENATION, box_parts, [boxes],
               (OPT_CONCATENATION, dict(axis=1, activation=ACT_NONE)))
    logits = g.tensor("class_logits", [1, count, 2], UINT8, float(logits_q["scale"]),
                      int(logits_q["zero"]))
    g.operator(OP_CONCATENATION, class_parts, [logits],
               (OPT_CONCATENATION, dict(axis=1, activation=ACT_NONE)))
    scores = g.tensor("class_predictions", [1, count, 2], UINT8, 1.0 / 256.0, 0)
    g.operator(OP_LOGISTIC, [logits], [scores], ("none", None))
    anchor_t = g.tensor("anchors", [count, 4], FLOAT32, data=float32_bytes(anchors))
    outputs = postprocess(g, desc, boxes, scores, anchor_t, len(desc["labels"]))
    return g, [image], outputs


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
        elif kind != "none":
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
    labels = desc["labels"] if "labels" in desc else [c["label"] for c in desc["classes"]]
    return "".join(line + "\n" for line in ["???"] + labels)


def multiply_accumulates(g):
    """Of the convolutions: output elements times the taps each one sums."""
    total = 0
    for op in g.operators:
        code = g.opcodes[op["opcode"]][0]
        if code not in (OP_CONV_2D, OP_DEPTHWISE_CONV_2D):
            continue
        out = g.tensors[op["outputs"][0]]["shape"]
        w = g.tensors[op["inputs"][1]]["shape"]
        taps = w[1] * w[2] * (w[3] if code == OP_CONV_2D else 1)
        total += math.prod(out) * taps
    return total


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(here))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("description", nargs="?",
                        default=os.path.join(here, "ap_detector_weights.json"))
    parser.add_argument("--model", default=os.path.join(root, "assets", "models",
                                                        "ap_detector.tflite"))
    parser.add_argument("--labels", default=os.path.join(root, "assets", "models",
                                                         "labelmap.txt"))
    args = parser.parse_args()

    with open(args.description, encoding="utf-8") as f:
        desc = json.load(f)
    build = build_trained_graph if "backbone" in desc else build_graph
    graph, inputs, outputs = build(desc)
    model = serialize(graph, inputs, outputs, desc["name"], desc["about"])
    with open(args.model, "wb") as f:
        f.write(model)
    with open(args.labels, "w", encoding="utf-8", newline="\n") as f:
        f.write(label_map(desc))
    print("%s: %d bytes, %d tensors, %d operators, %d anchors, %d multiply-accumulates" % (
        args.model, len(model), len(graph.tensors), len(graph.operators),
        graph.tensors[graph.operators[-1]["inputs"][2]]["shape"][0], multiply_accumulates(graph)))


if __name__ == "__main__":
    main()
