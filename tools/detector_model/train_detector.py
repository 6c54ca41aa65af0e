#!/usr/bin/python3
"""Trains the access-point detector on simulator pictures and writes its quantised weights.

    train_detector.py DATA [DATA ...] [--out WEIGHTS.json] [--epochs N] [--seed S]

DATA: folders written by `halvorn-ar detector dataset` (images.u8, labels.csv). The output is a
JSON description with every weight already quantised to 8 bits (integers only), which
make_detector_model.py turns into the .tflite file byte for byte.

The network: a small single-shot detector on a 128 x 128 RGB input. A MobileNet-like backbone
(depthwise 3x3 + pointwise 1x1 blocks from the picture on, ReLU6 after each) gives features
at strides 8, 16 and 32; on each, a depthwise 3x3 convolution feeds two pointwise heads: box
encodings (y, x, h, w per anchor) and class logits (background, access point per anchor). Four
anchors per cell (two squares, one wide, one tall). Trained in floating point, then with every
weight and activation fake-quantised to the 8-bit grid the runtime uses (uint8, one scale and zero
point per tensor, ReLU6 outputs on 0..6), so the exported integers behave as trained.

Runs on the CPU with PyTorch from Debian (python3-torch), with a fixed seed and 4 threads. With
--val FOLDER (pictures of held-out seeds), prints what the module would make of them after the
last epoch: recall by distance and orientation, precision, false detections in empty rooms.
With --init SAVED (a network written by --save-state), training goes on from it instead of from
random weights, every epoch quantised (--qat-epochs equal to --epochs).
"""

import argparse
import csv
import json
import math
import os
import sys
import time

import numpy as np
import torch
import torch.nn as nn
import torch.nn.functional as F

INPUT = 128
# (stride of the feature map, anchors as (height, width) in input pixels): an access point 4 m
# away in a landscape picture is about 6 pixels across, one 0.5 m away in portrait fills the input.
LEVELS = [
    (8, [(6, 6), (11, 11), (8, 16), (16, 8)]),
    (16, [(20, 20), (32, 32), (16, 32), (32, 16)]),
    (32, [(50, 50), (90, 90), (45, 90), (90, 45)]),
]
SCALES = (10.0, 10.0, 5.0, 5.0)  # y, x, h, w
RELU6_SCALE = 6.0 / 255.0

# Backbone: (kind, out channels, stride), depthwise 3x3 ("dw") and pointwise 1x1 ("pw") layers,
# from the picture itself on: a depthwise-separable first layer costs a quarter of a full 3x3
# convolution at this size, which leaves the budget for the larger input.
BACKBONE = [
    ("dw", 3, 2), ("pw", 8, 1),     # 64
    ("dw", 8, 2), ("pw", 16, 1),    # 32
    ("dw", 16, 2), ("pw", 32, 1),   # 16
    ("dw", 32, 1), ("pw", 32, 1),   # feature 0 (stride 8)
    ("dw", 32, 2), ("pw", 64, 1),   # 8
    ("dw", 64, 1), ("pw", 64, 1),   # feature 1 (stride 16)
    ("dw", 64, 2), ("pw", 64, 1),   # feature 2 (stride 32)
]
FEATURES = [7, 11, 13]  # indices into BACKBONE whose output feeds a head


def anchors():
    out = []
    for stride, shapes in LEVELS:
        cells = INPUT // stride
        for row in range(cells):
            for col in range(cells):
                for h, w in shapes:
                    out.append(((row + 0.5) * stride / INPUT, (col + 0.5) * stride / INPUT,
                                h / INPUT, w / INPUT))
    return torch.tensor(out, dtype=torch.float32)


# --- quantisation helpers ---------------------------------------------------------------------

def weight_qparams(w):
    lo = min(float(w.min()), 0.0)
    hi = max(float(w.max()), 0.0)
    if hi - lo < 1e-8:
        hi = lo + 1e-8
    scale = (hi - lo) / 255.0
    zero = int(round(-lo / scale))
    return scale, min(255, max(0, zero))


def fake_weight(w):
    scale, zero = weight_qparams(w.detach())
    return torch.fake_quantize_per_tensor_affine(w, scale, zero, 0, 255)


class RangeObserver(nn.Module):
    """A running min/max of an activation; fake-quantises it once frozen on."""

    def __init__(self):
        super().__init__()
        self.register_buffer("lo", torch.tensor(0.0))
        self.register_buffer("hi", torch.tensor(0.0))
        self.register_buffer("seen", torch.tensor(0))

    def qparams(self):
        lo, hi = min(float(self.lo), 0.0), max(float(self.hi), 0.0)
        if hi - lo < 1e-6:
            hi = lo + 1e-6
        scale = (hi - lo) / 255.0
        return scale, min(255, max(0, int(round(-lo / scale))))

    def forward(self, x, quantise):
        if self.training:
            lo, hi = float(x.detach().min()), float(x.detach().max())
            if int(self.seen) == 0:
                self.lo.fill_(lo)
                self.hi.fill_(hi)
            else:
                self.lo.mul_(0.99).add_(0.01 * lo)
                self.hi.mul_(0.99).add_(0.01 * hi)
            self.seen += 1
        if not quantise:
            return x
        scale, zero = self.qparams()
        return torch.fake_quantize_per_tensor_affine(x, scale, zero, 0, 255)


class QConv(nn.Module):
    """A convolution whose weights (and ReLU6 output) can be fake-quantised."""

    def __init__(self, cin, cout, k, stride, groups=1, relu6=True):
        super().__init__()
        self.conv = nn.Conv2d(cin, cout, k, stride=stride, padding=0, groups=groups, bias=True)
        self.k, self.stride, self.relu6 = k, stride, relu6
        nn.init.kaiming_normal_(self.conv.weight, mode="fan_in", nonlinearity="relu")
        nn.init.zeros_(self.conv.bias)
        # Batch normalisation while training in floating point; folded into the weights before
        # the quantised epochs.
        self.bn = nn.BatchNorm2d(cout) if relu6 else None

    def fold(self):
        if self.bn is None:
            return
        with torch.no_grad():
            factor = self.bn.weight / torch.sqrt(self.bn.running_var + self.bn.eps)
            self.conv.weight.mul_(factor.reshape(-1, 1, 1, 1))
            self.conv.bias.copy_((self.conv.bias - self.bn.running_mean) * factor + self.bn.bias)
        self.bn = None

    def normalise(self, y):
        """Batch normalisation as nn.BatchNorm2d does it, written out while training: on the
        CPU the library's own kernel is slow for a few channels of many pixels and took most of
        each training step."""
        bn = self.bn
        if not self.training:
            return bn(y)
        var, mean = torch.var_mean(y, (0, 2, 3), unbiased=False)
        n = y.numel() // y.shape[1]
        with torch.no_grad():
            bn.running_mean.mul_(1.0 - bn.momentum).add_(bn.momentum * mean)
            bn.running_var.mul_(1.0 - bn.momentum).add_(bn.momentum * var * n / (n - 1))
            bn.num_batches_tracked += 1
        factor = bn.weight / torch.sqrt(var + bn.eps)
        return (y - mean[None, :, None, None]) * factor[None, :, None, None] + \
            bn.bias[None, :, None, None]

    def forward(self, x, quantise):
        # SAME padding as the runtime does it: stride 1 pads both sides, stride 2 (even sizes)
        # only the bottom and right.
        if self.k == 3:
            x = F.pad(x, (1, 1, 1, 1) if self.stride == 1 else (0, 1, 0, 1))
        w = fake_weight(self.conv.weight) if quantise else self.conv.weight
        y = F.conv2d(x, w, self.conv.bias, stride=self.stride, groups=self.conv.groups)
        if self.bn is not None:
            y = self.normalise(y)
        if self.relu6:
            y = F.hardtanh(y, 0.0, 6.0)
            if quantise:
                y = torch.fake_quantize_per_tensor_affine(y, RELU6_SCALE, 0, 0, 255)
        return y


class Detector(nn.Module):
    def __init__(self):
        super().__init__()
        layers = []
        cin = 3
        for kind, cout, stride in BACKBONE:
            if kind == "conv":
                layers.append(QConv(cin, cout, 3, stride))
            elif kind == "dw":
                layers.append(QConv(cin, cin, 3, stride, groups=cin))
                cout = cin
            else:
                layers.append(QConv(cin, cout, 1, 1))
            cin = cout
        self.backbone = nn.ModuleList(layers)
        self.head_dw = nn.ModuleList()
        self.head_box = nn.ModuleList()
        self.head_cls = nn.ModuleList()
        for index, (stride, shapes) in zip(FEATURES, LEVELS):
            c = self.channels_after(index)
            self.head_dw.append(QConv(c, c, 3, 1, groups=c))
            self.head_box.append(QConv(c, 4 * len(shapes), 1, 1, relu6=False))
            self.head_cls.append(QConv(c, 2 * len(shapes), 1, 1, relu6=False))
        for head in self.head_box:
            nn.init.normal_(head.conv.weight, std=0.01)
        for head in self.head_cls:
            nn.init.normal_(head.conv.weight, std=0.01)
            # Start unlikely: the access point is rare among anchors.
            with torch.no_grad():
                head.conv.bias.fill_(-4.0)
        self.box_range = RangeObserver()
        self.cls_range = RangeObserver()

    def fold(self):
        """Folds every batch normalisation into its convolution (once; again does nothing)."""
        for layer in list(self.backbone) + list(self.head_dw):
            layer.fold()

    def channels_after(self, index):
        c = 3
        for kind, cout, _ in BACKBONE[: index + 1]:
            c = c if kind == "dw" else cout
        return c

    def forward(self, x, quantise=False):
        feats = []
        for i, layer in enumerate(self.backbone):
            x = layer(x, quantise)
            if i in FEATURES:
                feats.append(x)
        boxes, logits = [], []
        for f, dw, bh, ch in zip(feats, self.head_dw, self.head_box, self.head_cls):
            h = dw(f, quantise)
            b = bh(h, quantise)
            c = ch(h, quantise)
            n = b.shape[0]
            boxes.append(b.permute(0, 2, 3, 1).reshape(n, -1, 4))
            logits.append(c.permute(0, 2, 3, 1).reshape(n, -1, 2))
        boxes = self.box_range(torch.cat(boxes, 1), quantise)
        logits = self.cls_range(torch.cat(logits, 1), quantise)
        return boxes, logits


# --- data -------------------------------------------------------------------------------------

def load(folders):
    """Pictures (n, H, W, 3), labels (n, 5: has_ap ymin xmin ymax xmax) and the pose of each
    (n, 3: distance, tilt, landscape)."""
    images, labels, poses = [], [], []
    for folder in folders:
        with open(os.path.join(folder, "labels.csv"), newline="") as f:
            rows = list(csv.DictReader(f))
        data = np.fromfile(os.path.join(folder, "images.u8"), dtype=np.uint8)
        if data.size != len(rows) * INPUT * INPUT * 3:
            sys.exit("%s: %d pictures of %d x %d expected" % (folder, len(rows), INPUT, INPUT))
        images.append(data.reshape(len(rows), INPUT, INPUT, 3))
        for r in rows:
            labels.append((int(r["has_ap"]), float(r["ymin"]), float(r["xmin"]), float(r["ymax"]),
                           float(r["xmax"])))
            poses.append((float(r["distance"]), float(r["tilt"]), float(r["landscape"])))
    return (np.concatenate(images), torch.tensor(labels, dtype=torch.float32),
            torch.tensor(poses, dtype=torch.float32))


def iou(boxes, anchor_corners):
    """IoU of each box (n, 4: ymin xmin ymax xmax) with each anchor (a, 4)."""
    y0 = torch.max(boxes[:, None, 0], anchor_corners[None, :, 0])
    x0 = torch.max(boxes[:, None, 1], anchor_corners[None, :, 1])
    y1 = torch.min(boxes[:, None, 2], anchor_corners[None, :, 2])
    x1 = torch.min(boxes[:, None, 3], anchor_corners[None, :, 3])
    inter = (y1 - y0).clamp(min=0) * (x1 - x0).clamp(min=0)
    area_b = (boxes[:, 2] - boxes[:, 0]) * (boxes[:, 3] - boxes[:, 1])
    area_a = (anchor_corners[:, 2] - anchor_corners[:, 0]) * (anchor_corners[:, 3] -
                                                              anchor_corners[:, 1])
    return inter / (area_b[:, None] + area_a[None, :] - inter + 1e-9)


def targets(labels, anc, positive_iou, ignore_iou, extra, extra_iou):
    """Per picture and anchor: 1 positive, 0 negative, -1 ignored; and box encodings.

    Positives: the anchors of IoU `positive_iou` or more with the access point's box, its best
    anchor, and with `extra`, its `extra` best anchors of IoU `extra_iou` or more (a small access
    point overlaps few anchors well). Anchors that overlap the box less (IoU from `ignore_iou`)
    count neither way: an access point a few pixels across overlaps its neighbouring cells'
    anchors about as much as its own, and punishing them as background teaches the network to
    doubt the access point itself."""
    corners = torch.stack([anc[:, 0] - anc[:, 2] / 2, anc[:, 1] - anc[:, 3] / 2,
                           anc[:, 0] + anc[:, 2] / 2, anc[:, 1] + anc[:, 3] / 2], 1)
    has = labels[:, 0]
    boxes = labels[:, 1:5]
    overlap = iou(boxes, corners)  # (n, a)
    state = torch.zeros_like(overlap)
    present = has == 1
    partial = has == 2
    pos = (overlap >= positive_iou) & present[:, None]
    best = overlap.argmax(1)
    rows = torch.arange(len(labels))
    pos[rows[present], best[present]] = True
    if extra > 0:
        top = overlap.topk(extra, 1)
        near = torch.zeros_like(pos)
        near.scatter_(1, top.indices, top.values >= extra_iou)
        pos |= near & present[:, None]
    state[pos] = 1
    ignore = ((overlap >= ignore_iou) & ~pos & present[:, None]) | ((overlap > 0.1) & partial[:, None])
    state[ignore] = -1
    gy = (boxes[:, 0] + boxes[:, 2]) / 2
    gx = (boxes[:, 1] + boxes[:, 3]) / 2
    gh = (boxes[:, 2] - boxes[:, 0]).clamp(min=1e-3)
    gw = (boxes[:, 3] - boxes[:, 1]).clamp(min=1e-3)
    enc = torch.stack([
        (gy[:, None] - anc[None, :, 0]) / anc[None, :, 2] * SCALES[0],
        (gx[:, None] - anc[None, :, 1]) / anc[None, :, 3] * SCALES[1],
        torch.log(gh[:, None] / anc[None, :, 2]) * SCALES[2],
        torch.log(gw[:, None] / anc[None, :, 3]) * SCALES[3],
    ], 2)
    return state, enc


def augment(x, labels, gen):
    """x: (n, 3, H, W) in 0..1. Flips, light, colour, blur and noise."""
    n = x.shape[0]
    flip = torch.rand(n, generator=gen) < 0.5
    x[flip] = x[flip].flip(3)
    labels = labels.clone()
    xmin = labels[flip, 2].clone()
    labels[flip, 2] = 1.0 - labels[flip, 4]
    labels[flip, 4] = 1.0 - xmin
    gain = 0.75 + 0.5 * torch.rand(n, 1, 1, 1, generator=gen)
    tint = 1.0 + 0.08 * (torch.rand(n, 3, 1, 1, generator=gen) * 2 - 1)
    offset = 0.06 * (torch.rand(n, 1, 1, 1, generator=gen) * 2 - 1)
    x = x * gain * tint + offset
    blur = torch.rand(n, generator=gen) < 0.3
    if blur.any():
        k = torch.tensor([1.0, 2.0, 1.0])
        k = (k[:, None] * k[None, :]) / 16.0
        k = k.expand(3, 1, 3, 3)
        x[blur] = F.conv2d(F.pad(x[blur], (1, 1, 1, 1), mode="replicate"), k, groups=3)
    sigma = 0.025 * torch.rand(n, 1, 1, 1, generator=gen)
    x = x + sigma * torch.randn(x.shape, generator=gen)
    x = torch.round(x.clamp(0.0, 1.0) * 255.0) / 255.0
    return x, labels


def loss_of(boxes, logits, state, enc, weight, negatives_per_picture):
    """Score and box losses over a batch. `weight` (n or None): how much each picture's positives
    count; negatives: the hardest, three per positive and `negatives_per_picture` per picture."""
    score = logits[:, :, 1]
    pos = state == 1
    neg = state == 0
    npos = max(1, int(pos.sum()))
    bce = F.binary_cross_entropy_with_logits(score, pos.float(), reduction="none")
    pos_loss = (bce * weight[:, None] if weight is not None else bce)[pos].sum()
    neg_bce = torch.where(neg, bce, torch.zeros_like(bce)).flatten()
    k = min(int(neg.sum()), 3 * npos + negatives_per_picture * state.shape[0])
    neg_loss = torch.topk(neg_bce, k).values.sum() if k > 0 else bce.sum() * 0
    box_loss = F.smooth_l1_loss(boxes[pos], enc[pos], reduction="sum") if pos.any() else \
        boxes.sum() * 0
    return (pos_loss + neg_loss + box_loss) / npos


def decode(boxes, anc):
    """Box encodings (..., 4) of anchors (..., 4) -> corners (..., 4: ymin xmin ymax xmax), as the
    runtime does."""
    cy = boxes[..., 0] / SCALES[0] * anc[..., 2] + anc[..., 0]
    cx = boxes[..., 1] / SCALES[1] * anc[..., 3] + anc[..., 1]
    h = torch.exp(boxes[..., 2] / SCALES[2]) * anc[..., 2]
    w = torch.exp(boxes[..., 3] / SCALES[3]) * anc[..., 3]
    return torch.stack([cy - h / 2, cx - w / 2, cy + h / 2, cx + w / 2], -1)


def validate(model, images, labels, poses, anc, quantise, threshold=0.5):
    """The module's view of held-out pictures: its best detection, if it scores `threshold` or
    more, found the access point when its IoU with the box is 0.5 or more. Pictures with the
    access point half out of the square count neither way. Returns a line of figures."""
    model.eval()
    best_boxes, best_scores = [], []
    with torch.no_grad():
        for i in range(0, len(images), 256):
            x = torch.from_numpy(images[i:i + 256]).permute(0, 3, 1, 2).float() / 255.0
            boxes, logits = model(x, quantise)
            score = torch.sigmoid(logits[:, :, 1])
            top = score.argmax(1)
            rows = torch.arange(len(top))
            best_scores.append(score[rows, top])
            best_boxes.append(decode(boxes[rows, top], anc[top]))
    boxes = torch.cat(best_boxes)
    detected = torch.cat(best_scores) >= threshold
    has = labels[:, 0]
    counted = has != 2
    overlap = iou(boxes, labels[:, 1:5]).diagonal()
    hit = detected & (has == 1) & (overlap >= 0.5)
    wrong = detected & counted & ~hit
    target = (has == 1) & (poses[:, 0] <= 4.0) & (poses[:, 1] <= 60.0)

    def recall(mask):
        n = int(mask.sum())
        return "%.3f" % (float(hit[mask].sum()) / n) if n else "-"

    parts = ["target recall %s" % recall(target)]
    for lo, hi in ((0.5, 1), (1, 2), (2, 3), (3, 4)):
        parts.append("%g-%g m %s" % (lo, hi, recall(target & (poses[:, 0] >= lo) &
                                                 (poses[:, 0] < hi))))
    parts.append("portrait %s" % recall(target & (poses[:, 2] == 0)))
    parts.append("landscape %s" % recall(target & (poses[:, 2] == 1)))
    found, false = int(hit.sum()), int(wrong.sum())
    parts.append("precision %.3f" % (found / max(1, found + false)))
    negatives = has == 0
    parts.append("false on empty %.3f" % (float(detected[negatives].sum()) /
                                          max(1, int(negatives.sum()))))
    return ", ".join(parts)


# --- export -----------------------------------------------------------------------------------

def quantise_layer(q, in_scale, out_scale, out_zero):
    w = q.conv.weight.detach()
    b = q.conv.bias.detach()
    w_scale, w_zero = weight_qparams(w)
    wq = torch.clamp(torch.round(w / w_scale) + w_zero, 0, 255).to(torch.int64)
    # (out, in/groups, k, k) -> the runtime's layouts: conv (out, k, k, in), depthwise
    # (1, k, k, channels)
    if q.conv.groups > 1:
        wq = wq.permute(1, 2, 3, 0)
    else:
        wq = wq.permute(0, 2, 3, 1)
    bias_scale = in_scale * w_scale
    bq = torch.round(b / bias_scale).to(torch.int64)
    return {
        "kind": "depthwise" if q.conv.groups > 1 else "conv",
        "shape": list(wq.shape),
        "stride": q.stride,
        "relu6": q.relu6,
        "weights": [int(v) for v in wq.flatten()],
        "weight_scale": w_scale,
        "weight_zero": w_zero,
        "bias": [int(v) for v in bq],
        "output_scale": out_scale,
        "output_zero": out_zero,
    }


def export(model, path, info):
    box_scale, box_zero = model.box_range.qparams()
    cls_scale, cls_zero = model.cls_range.qparams()
    backbone = []
    scale = 1.0 / 255.0
    for layer in model.backbone:
        backbone.append(quantise_layer(layer, scale, RELU6_SCALE, 0))
        scale = RELU6_SCALE
    heads = []
    for index, dw, bh, ch in zip(FEATURES, model.head_dw, model.head_box, model.head_cls):
        heads.append({
            "feature": index,
            "depthwise": quantise_layer(dw, RELU6_SCALE, RELU6_SCALE, 0),
            "boxes": quantise_layer(bh, RELU6_SCALE, box_scale, box_zero),
            "classes": quantise_layer(ch, RELU6_SCALE, cls_scale, cls_zero),
        })
    desc = {
        "name": "ap_detector",
        "about": "Access-point detector: a small single-shot detector (depthwise-separable "
                 "backbone, SSD heads on strides 8, 16 and 32, four anchors per cell), trained "
                 "on simulator pictures by tools/detector_model/train_detector.py and quantised "
                 "to 8 bits. Class 0: the access point (label \"toilet\").",
        "labels": ["toilet"],
        "input": {"width": INPUT, "height": INPUT, "scale": 1.0 / 255.0, "zero": 0},
        "backbone": backbone,
        "heads": heads,
        "anchors": [{"stride": s, "cells": INPUT // s,
                     "shapes": [[h / INPUT, w / INPUT] for h, w in shapes]}
                    for s, shapes in LEVELS],
        "box_encodings": {"scale": box_scale, "zero": box_zero},
        "class_logits": {"scale": cls_scale, "zero": cls_zero},
        "postprocess": {
            "max_detections": 10, "nms_score_threshold": 0.3, "nms_iou_threshold": 0.5,
            "y_scale": SCALES[0], "x_scale": SCALES[1], "h_scale": SCALES[2],
            "w_scale": SCALES[3],
        },
        "training": info,
    }
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        json.dump(desc, f, separators=(",", ":"))
        f.write("\n")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("data", nargs="+")
    parser.add_argument("--out", default=os.path.join(here, "ap_detector_weights.json"))
    parser.add_argument("--epochs", type=int, default=24)
    parser.add_argument("--qat-epochs", type=int, default=4,
                        help="of those, the last ones trained fake-quantised")
    parser.add_argument("--stop-after", type=int, default=0,
                        help="end after this many epochs (the schedule still that of --epochs) "
                             "and quantise the weights as they are")
    parser.add_argument("--batch", type=int, default=128)
    parser.add_argument("--seed", type=int, default=20261225)
    parser.add_argument("--threads", type=int, default=4)
    parser.add_argument("--positive-iou", type=float, default=0.4,
                        help="anchors of this IoU with the box or more are positives")
    parser.add_argument("--ignore-iou", type=float, default=0.15,
                        help="other anchors of this IoU with the box or more count neither way")
    parser.add_argument("--extra-positives", type=int, default=0,
                        help="also make this many best anchors of each box positives, from "
                             "--extra-positive-iou on")
    parser.add_argument("--extra-positive-iou", type=float, default=0.25,
                        help="the IoU with the box those further positives need")
    parser.add_argument("--small-weight", type=float, default=1.0,
                        help="how much the positives of an access point under 16 input pixels "
                             "count")
    parser.add_argument("--negatives-per-picture", type=int, default=8,
                        help="hard negatives per picture, beside three per positive")
    parser.add_argument("--ema", type=float, default=0.0,
                        help="keep an exponential moving average of the weights over the "
                             "floating-point epochs with this decay (0: none) and go on from it")
    parser.add_argument("--operating-score", type=float, default=0.5,
                        help="after training, move the access point's logit bias so that this "
                             "score lands on the module's threshold of 0.5 (the operating point, "
                             "chosen on held-out pictures)")
    parser.add_argument("--save-state", help="also save the trained network (PyTorch) here")
    parser.add_argument("--init",
                        help="go on from a network saved by --save-state instead of random "
                             "weights (its batch normalisation is folded in: every epoch is a "
                             "quantised one)")
    parser.add_argument("--val", action="append", default=[],
                        help="a folder of held-out pictures: figures after the last epoch")
    args = parser.parse_args()
    if not 0.0 < args.operating_score < 1.0:
        parser.error("--operating-score must lie between 0 and 1")
    if args.init and (args.qat_epochs != args.epochs or args.ema > 0):
        parser.error("--init goes on quantised only: --qat-epochs must equal --epochs, no --ema")

    torch.manual_seed(args.seed)
    np.random.seed(args.seed)
    torch.set_num_threads(args.threads)
    gen = torch.Generator().manual_seed(args.seed)

    images, labels, _ = load(args.data)
    n = len(images)
    anc = anchors()
    print("%d pictures (%d with the access point), %d anchors" % (
        n, int((labels[:, 0] == 1).sum()), len(anc)), flush=True)
    model = Detector()
    if args.init:
        model.fold()
        model.load_state_dict(torch.load(args.init))
    per_epoch = n // args.batch
    float_epochs = args.epochs - args.qat_epochs
    opt = torch.optim.Adam(model.parameters(), lr=3e-3)
    sched = torch.optim.lr_scheduler.OneCycleLR(opt, max_lr=4e-3,
                                                total_steps=max(1, float_epochs * per_epoch),
                                                pct_start=0.1)
    ema = None
    if args.ema > 0:
        ema = {k: v.detach().clone() for k, v in model.state_dict().items()}
        # (average, live tensor) pairs, found once: the optimiser updates the tensors in place.
        averaged = list(zip(ema.values(), model.state_dict().values()))
    started = time.time()
    for epoch in range(args.epochs):
        quantise = epoch >= float_epochs
        if epoch == float_epochs:
            if ema is not None:
                model.load_state_dict(ema)
                ema = None
            # Fold the batch normalisation into the weights and go on fake-quantised, gently.
            model.fold()
            opt = torch.optim.Adam(model.parameters(), lr=3e-4)
            sched = torch.optim.lr_scheduler.CosineAnnealingLR(
                opt, T_max=max(1, args.qat_epochs * per_epoch), eta_min=1e-5)
        model.train()
        order = torch.randperm(n, generator=gen)
        total, batches = 0.0, 0
        for i in range(n // args.batch):
            idx = order[i * args.batch:(i + 1) * args.batch]
            x = torch.from_numpy(images[idx.numpy()]).permute(0, 3, 1, 2).float() / 255.0
            x, lab = augment(x, labels[idx], gen)
            state, enc = targets(lab, anc, args.positive_iou, args.ignore_iou,
                                 args.extra_positives, args.extra_positive_iou)
            weight = None
            if args.small_weight != parser.get_default("small_weight"):
                side = torch.max(lab[:, 3] - lab[:, 1], lab[:, 4] - lab[:, 2])
                weight = torch.where((lab[:, 0] == 1) & (side < 16.0 / INPUT),
                                     args.small_weight, 1.0)
            boxes, logits = model(x, quantise)
            loss = loss_of(boxes, logits, state, enc, weight, args.negatives_per_picture)
            opt.zero_grad()
            loss.backward()
            opt.step()
            sched.step()
            if ema is not None and not quantise:
                with torch.no_grad():
                    for average, live in averaged:
                        if live.dtype.is_floating_point:
                            average.mul_(args.ema).add_(live, alpha=1.0 - args.ema)
                        else:
                            average.copy_(live)
            total += float(loss)
            batches += 1
        print("epoch %d%s: loss %.4f (%.0f s)" % (epoch + 1, " (quantised)" if quantise else "",
                                                   total / max(1, batches),
                                                   time.time() - started), flush=True)
        if args.stop_after and epoch + 1 >= args.stop_after:
            break
    if ema is not None:
        model.load_state_dict(ema)  # stopped before the quantisation-aware epochs
    trained = min(args.epochs, args.stop_after or args.epochs)
    model.fold()  # nothing left to fold after the quantised epochs
    if args.operating_score != parser.get_default("operating_score"):
        shift = math.log(args.operating_score / (1.0 - args.operating_score))
        with torch.no_grad():
            for head in model.head_cls:
                head.conv.bias[1::2] -= shift  # the access point's logit of each anchor
    if args.val:
        held = load(args.val)
        print("held out (%d pictures): %s" % (len(held[0]), validate(model, *held, anc, True)),
              flush=True)
    info = {"pictures": n, "epochs": args.epochs, "quantised_epochs": args.qat_epochs,
            "epochs_trained": trained, "seed": args.seed, "batch": args.batch,
            "positive_iou": args.positive_iou, "ignore_iou": args.ignore_iou}
    if args.ema > 0:
        info["ema"] = args.ema
    # The recipe options only where they were used, so that the record of a run without them
    # stays as it was.
    if args.extra_positives:
        info["extra_positives"] = args.extra_positives
        info["extra_positive_iou"] = args.extra_positive_iou
    if args.init:
        info["continued_from_saved_network"] = True
    for option in ("small_weight", "negatives_per_picture", "operating_score"):
        if getattr(args, option) != parser.get_default(option):
            info[option] = getattr(args, option)
    export(model, args.out, info)
    if args.save_state:
        torch.save(model.state_dict(), args.save_state)
    print("wrote %s" % args.out)


if __name__ == "__main__":
    sys.exit(main())
