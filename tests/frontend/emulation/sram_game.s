; A game that keeps its save in battery RAM: it opens the RAM in slot 2
; through the Sega mapper, counts its starts in 0x8000 and leaves its name
; after the count. With the byte at `erase` not 0 it erases its save
; instead, as a game's "delete save" does. It then leaves 0xA5 in 0xC001
; to show that it, not a BIOS, runs.
        .org 0
        di
        ld sp,0xdff0
        ld a,2
        ld (0xffff),a
        ld (0xffff),a
        ld (0xffff),a
        ld a,0x08
        ld (0xfffc),a
        ld a,(erase)
        or a
        jr nz,wipe
        ld hl,0x8000
        inc (hl)
        ld hl,name
        ld de,0x8001
        ld bc,4
        ldir
        jr done
wipe:   ld hl,0x8000
        ld de,0x8001
        ld bc,0x1fff
        ld (hl),0
        ldir
done:   ld a,0xa5
        ld (0xc001),a
idle:   jr idle

        .org 0x80
erase:  .db 0
name:   .ascii "SAVE"
