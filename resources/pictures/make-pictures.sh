#!/usr/bin/env bash
# Draws the start-up logo, the promotional picture and the program's icon with ImageMagick 6 and the Liberation fonts
# (Debian: imagemagick, fonts-liberation). The JPEG files are what the program ships; run this
# only to change them, then look at them before committing. Both are 250 x 250, the size of the
# window's client area, baseline JFIF with 2x2 chroma subsampling. The qualities are tuned so
# that the files come out near 22 KB (logo) and 25 KB (promo).
#
# The icon is a 256 x 256 PNG of a single letter tile, G, on transparency.
#
# The promo keeps its lower-right corner (about 160 x 30 pixels) empty and dark: the window
# draws its web address there in (255, 209, 87).
set -euo pipefail

out=${1:-$(dirname "$0")}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Quality and background grain per picture: what brings each near its size.
logo_quality=96 logo_grain=18
promo_quality=95 promo_grain=30

# tile FILE LETTER VALUE SIZE: a cream letter tile with its point value, on transparency, with
# a soft shadow below and to the right.
tile() {
    local file=$1 letter=$2 value=$3 size=$4
    local last=$((size - 1)) radius=$((size / 6))
    convert -size "${size}x${size}" xc:none \
        -fill '#e9d3a6' -draw "roundrectangle 0,0 $last,$last $radius,$radius" \
        -fill '#f7ead0' -draw "roundrectangle 1,1 $((last - 2)),$((last - 3)) $radius,$radius" \
        -fill '#3a2614' -font Liberation-Sans-Bold -pointsize $((size * 62 / 100)) \
        -gravity center -annotate -2-1 "$letter" \
        -pointsize $((size * 26 / 100)) -gravity southeast -annotate +3+2 "$value" \
        \( +clone -background black -shadow 60x1.5+1+2 \) +swap \
        -background none -layers merge +repage "$file"
}

# row FILE SIZE GAP LETTER:VALUE...: tiles side by side.
row() {
    local file=$1 size=$2 gap=$3
    shift 3
    local parts=() i=0 letter
    for letter in "$@"; do
        tile "$work/t$i.png" "${letter%%:*}" "${letter##*:}" "$size"
        parts+=("$work/t$i.png")
        i=$((i + 1))
    done
    convert -background none "${parts[@]}" +smush "$((gap - 4))" "$file"
}

# A dark field from top to bottom with a faint grain, so that the gradient shows no bands;
# grain is the percentage of the noise's range kept.
background() {
    local file=$1 top=$2 bottom=$3 seed=$4 grain=$5
    convert -size 250x250 gradient:"$top"-"$bottom" \
        \( -size 250x250 -seed "$seed" xc:gray50 +noise Gaussian -colorspace gray \
           -blur 0x0.6 +level $((50 - grain / 2))%,$((50 + grain / 2))% \) -compose softlight -composite "$file"
}

# The logo: the name in tiles on a two-tone field, the name again in type, the maker small.
background "$work/logo-bg.png" '#1d3b5c' '#0c1626' 11 "$logo_grain"
row "$work/glyph.png" 38 6 G:2 L:1 Y:4 P:3 H:4
row "$work/ory.png" 38 6 O:1 R:1 Y:4
convert "$work/logo-bg.png" \
    -fill '#ffffff18' -draw 'circle 125,112 125,2' \
    "$work/glyph.png" -gravity north -geometry +0+52 -composite \
    "$work/ory.png" -gravity north -geometry +0+98 -composite \
    -fill '#ffd157' -font Liberation-Sans-Bold -pointsize 30 -gravity north \
    -annotate +0+150 'Glyphory' \
    -fill '#b9c9dc' -font Liberation-Sans -pointsize 12 -annotate +0+188 'every word your rack can spell' \
    -fill '#8aa0b8' -font Liberation-Sans -pointsize 11 -gravity south -annotate +0+12 \
    'Brimvale Software' \
    -strip -sampling-factor 2x2 -interlace none -quality "$logo_quality" "$out/logo.jpg"

# The promo: the tagline, a rack of tiles on its wooden ledge, words it spells, and a dark
# band along the bottom whose right part stays empty for the web address.
background "$work/promo-bg.png" '#2a1c4a' '#0e0b1c' 23 "$promo_grain"
row "$work/rack.png" 27 5 R:1 E:1 T:1 A:1 I:1 N:1 S:1
convert -size 226x14 -seed 5 gradient:'#a8743e'-'#6b4420' \
    \( -size 226x14 xc:gray50 +noise Gaussian -colorspace gray -motion-blur 0x12+0 \) \
    -compose overlay -composite "$work/ledge.png"
convert "$work/promo-bg.png" \
    -fill '#ffd157' -font Liberation-Sans-Bold -pointsize 22 -gravity north \
    -annotate +0+14 'Find every word' -annotate +0+40 'your rack can spell' \
    "$work/rack.png" -gravity north -geometry +0+86 -composite \
    "$work/ledge.png" -gravity north -geometry +0+114 -composite \
    -fill '#e6ddf5' -font Liberation-Sans -pointsize 14 \
    -annotate +0+138 'retains  stainer  nastier' -annotate +0+158 'retinas  anestri  ratines' \
    -fill '#b7a9d6' -font Liberation-Sans-Italic -pointsize 12 \
    -annotate +0+184 'Type your letters. See every word, at once.' \
    -fill '#08060f' -draw 'rectangle 0,220 249,249' \
    -fill '#6f6390' -font Liberation-Sans-Bold -pointsize 12 -gravity southwest \
    -annotate +8+9 'Glyphory' \
    -strip -sampling-factor 2x2 -interlace none -quality "$promo_quality" "$out/promo.jpg"

# The icon: one big tile, G worth 2, lit from above, with a shadow of its own.
convert -size 256x256 xc:none \
    -fill '#00000060' -draw 'roundrectangle 14,18 247,251 40,40' -blur 0x5 \
    -fill '#d9bd86' -draw 'roundrectangle 8,8 241,241 40,40' \
    -fill '#f7ead0' -draw 'roundrectangle 14,12 235,229 34,34' \
    -fill '#3a2614' -font Liberation-Sans-Bold -pointsize 170 -gravity center \
    -annotate -10-6 'G' \
    -pointsize 48 -gravity southeast -annotate +34+28 '2' \
    -strip -depth 8 "PNG32:$out/glyphory-icon.png"
